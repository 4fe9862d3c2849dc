#pragma once

#include "ui/panels/channelpanel.h"

#include <QPointer>

class QPushButton;
class QStackedWidget;

namespace ui {

class EffectPanelState;
class LoadingService;
class ReverbAdvancedSettings;
class ReverbModels;
class Selector;
class ShellDialog;

// The Effect tab: three effect equalizers (echo, reverb, effect) on the effect section, one
// shown at a time with its filters, bypass flag, Reset values and history, beside the echo or
// reverb settings of the chosen type; the reverb model choice and, for the custom model, the
// advanced settings dialog. The chosen type and the last applied reverb model are kept in an
// EffectPanelState that outlives the panel. UI thread only; the state, the EQ services and the
// device service must outlive it.
class EffectPanel : public ChannelPanel
{
    Q_OBJECT

public:
    enum EqType { Echo = 0, Reverb = 1, Effect = 2 };

    EffectPanel(EffectPanelState &state, EqPageServices &services, device::DeviceService &service,
        QWidget *parent = nullptr);
    ~EffectPanel() override;

    [[nodiscard]] int selectedEqType() const;
    // Choosing a type: shown, remembered, and its history starts over from now.
    void setSelectedEqType(int type);

    [[nodiscard]] Selector *eqTypeSelector() const { return m_eqTypes; }
    [[nodiscard]] Selector *modelSelector() const;
    [[nodiscard]] QPushButton *advancedButton() const { return m_advanced; }
    // The settings beside the EQ: the echo page, the reverb page, an empty page.
    [[nodiscard]] QStackedWidget *settings() const { return m_settings; }
    [[nodiscard]] ReverbModels &reverbModels() const { return *m_models; }

    // The page's loading overlay, shown while the custom reverb values are sent; owner is the
    // widget that owns the service.
    void setLoading(LoadingService *loading, QWidget *owner);

    // Opens the advanced settings over the panel's window (modal, not blocking the caller).
    ShellDialog *openAdvancedSettings();
    [[nodiscard]] ShellDialog *advancedSettingsDialog() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    static Spec specFor(int type);
    QWidget *makeEchoSettings();
    QWidget *makeReverbSettings();
    void showModel();
    void showApplied();
    void retranslate();

    EqPageServices &m_services;
    EffectPanelState &m_state;
    ReverbModels *m_models;
    Selector *m_eqTypes = nullptr;
    QStackedWidget *m_settings = nullptr;
    QPushButton *m_advanced = nullptr;
    QPointer<ShellDialog> m_dialog;
    QPointer<ReverbAdvancedSettings> m_advancedContent;
};

} // namespace ui
