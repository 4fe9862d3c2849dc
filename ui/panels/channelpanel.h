#pragma once

#include "model/history/panelhistory.h"
#include "model/params/fieldcopy.h"
#include "model/params/paramfield.h"
#include "ui/dialogs/backupgate.h"
#include "ui/panels/bottombarhost.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace device {
class DeviceService;
}

namespace model {
class EqBand;
class ParamNode;
} // namespace model

namespace ui {

class EqCurveView;
class EqPageServices;
class EqPanel;
class PanelBuilder;

// What every equalizer-carrying panel shares: its section of the active tree, the band list that
// its EQ panel and curve show, the selected band, the edit history over the section's bands and
// filters, Reset with the section's default bands and filter values, and the section's bypass
// flag in the `system` section. The bottom bar drives undo, redo, reset and bypass through it.
// A subclass declares its own rows through builder() and lays out curve(), eqPanel() and them.
// Created when its tab opens and gone when it closes; the device service and the EQ services
// must outlive it; the history outlives the panel in the EQ services. UI thread only.
class ChannelPanel : public QWidget, public BottomBarHost
{
    Q_OBJECT

public:
    struct Spec
    {
        QString section; // "music"
        QString bypassPath; // "system.mscBypassed"
        // The filters Reset sets, with their values ("hpfFreq", 100).
        std::vector<std::pair<QString, int>> resetFilters;
        // The section's band list that the EQ panel and the curve show ("eq": "music.eq.0" …).
        QString eqMember = QStringLiteral("eq");
        // The panel's HPF and LPF handles on the curve: the filter's member prefix ("hpf" for
        // hpfFreq and hpfSlope; empty for no handle). They are dragged within the field's range.
        QString hpfFilter = QStringLiteral("hpf");
        QString lpfFilter = QStringLiteral("lpf");
        // The undoable fields that undo, redo and Reset send; the default is every filter
        // frequency, type and slope and every band of the section.
        model::WriteSelection writeSelection;
        // Whether the auto EQ sub control mode locks the EQ and filters.
        bool followsAutoEq = false;
        // The HPF may not rise above the LPF: the HPF's upper limit is the current LPF frequency
        // and the LPF's lower limit the current HPF frequency, on the curve and on the sliders.
        bool coupledFilters = false;
    };

    using HistoryFactory
        = std::function<std::unique_ptr<model::PanelHistory>(std::vector<model::FieldPtr> fields,
            std::function<void()> updateFrequencies, QObject *context)>;

    ~ChannelPanel() override;

    [[nodiscard]] const QString &section() const { return m_spec.section; }
    // The panel's section of the active tree, or null before a tree has one.
    [[nodiscard]] model::ParamNode *info() const;
    [[nodiscard]] const std::vector<model::EqBand *> &eqInfoList() const { return m_bands; }
    [[nodiscard]] int selectedEqIndex() const { return m_selectedEqIndex; }
    void setSelectedEqIndex(int index);
    [[nodiscard]] model::PanelHistory &history() { return *m_history; }

    // Replaces the history (empty again); tests give one with their own timer and clock.
    void setHistoryFactory(HistoryFactory factory);

    [[nodiscard]] bool isBypass() const override;
    // Stores 1 (bypassed) or 0 in the bypass field and writes it.
    void setBypass(bool bypassed) override;

    // A band edited on the EQ panel or the curve: stored, recorded and written.
    void handleEQChange(int position, const model::EqBand &band);
    // Sends the section's bands and filter frequencies one after another, each awaited.
    QCoro::Task<> updateFrequencies();
    // Default bands and the panel's filter values, then updateFrequencies(); with a backup
    // gate, only once it says to go on (before anything changes).
    QCoro::Task<> resetAndSend();
    void setBackupGate(BackupGate gate) { m_backupGate = std::move(gate); }

    // The bottom bar's Reset (resetAndSend() tied to the panel), undo and redo.
    void resetFrequencies() override;
    [[nodiscard]] ResetScope resetScope() const override;
    void undo() override;
    void redo() override;
    [[nodiscard]] bool canUndo() const override;
    [[nodiscard]] bool canRedo() const override;
    void setHistoryListener(std::function<void()> listener) override;

    [[nodiscard]] EqCurveView *curve() const { return m_curve; }
    [[nodiscard]] EqPanel *eqPanel() const { return m_eqPanel; }
    [[nodiscard]] PanelBuilder &builder() const { return *m_builder; }

Q_SIGNALS:
    void bypassChanged(bool bypassed);
    // updateFrequencies() is through: every write of the list was answered or failed.
    void frequenciesSent();

protected:
    ChannelPanel(EqPageServices &services, device::DeviceService &service, Spec spec,
        QWidget *parent = nullptr);

    [[nodiscard]] device::DeviceService *service() const;
    [[nodiscard]] const Spec &spec() const { return m_spec; }
    // "music" + "hpfFreq" → "music.hpfFreq".
    [[nodiscard]] QString fieldPath(const QString &member) const;
    // The filter handles of the curve and, with coupled filters, the limits of the frequency
    // sliders built for hpfFreq and lpfFreq.
    void showFilters();

    // Binds the panel to other bands, filters, bypass flag and write list of its section (the
    // effect panel's EQ types). The history starts afresh with a snapshot taken now, so undo
    // begins at the switch.
    void switchSpec(Spec spec);
    // Shows every bound value again after values were changed in place without an
    // announcement.
    void redraw();

private:
    void showTree();
    void bindBands();
    void showLook();
    void fieldChanged(const QString &path);
    void writeFilter(const QString &member, int frequency);
    [[nodiscard]] std::vector<model::FieldPtr> undoableFields() const;
    void rebuildHistory();
    // "music.eq": where the page keeps the history while the tab is closed.
    [[nodiscard]] std::string historyKey() const;
    // Takes over the history the page kept for this tab; false when there is none that fits.
    bool takeKeptHistory();
    // Sends the section's fields after undo or redo, while the panel lasts.
    [[nodiscard]] std::function<void()> sendHistory();

    EqPageServices &m_services;
    QPointer<device::DeviceService> m_service;
    BackupGate m_backupGate;
    Spec m_spec;
    EqCurveView *m_curve;
    EqPanel *m_eqPanel;
    PanelBuilder *m_builder;
    std::vector<model::EqBand *> m_bands;
    std::vector<model::FieldPtr> m_historyFields;
    int m_selectedEqIndex = 0;
    HistoryFactory m_historyFactory;
    // Shared with the page's EQ services, which keep it for the next panel of the tab.
    std::shared_ptr<model::PanelHistory> m_history;
    std::function<void()> m_historyListener;
};

} // namespace ui
