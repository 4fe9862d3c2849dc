#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

namespace device {
class DeviceService;
}

namespace ui {

class EffectPanelState;
class LoadingService;

// Puts reverb models into the effect section. Before the custom model is left, the section's
// reverb values are saved into the CUSTOM preset; a model's 13 reverb members are then copied
// into the section. The processor holds the named models itself, so only the custom values are
// sent, behind the page's loading overlay. The last applied model is kept in the state, which
// outlives the panel that owns this. UI thread only; service and state must outlive it.
class ReverbModels : public QObject
{
    Q_OBJECT

public:
    static constexpr int kCustom = 0;
    // How long the overlay stands before the custom values go out.
    static constexpr std::chrono::milliseconds kCustomPause { 500 };
    // Waits the given time; tests hand in a wait they end themselves.
    using Pause = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

    ReverbModels(device::DeviceService &service, EffectPanelState &state, QObject *parent);

    // The overlay shown while the custom values are sent; owner is the widget that owns the
    // service (the page), watched so that a page gone meanwhile is not touched.
    void setLoading(LoadingService *loading, QWidget *owner);
    void setPause(Pause pause);

    // A model the user chose, after revModel was stored and written: applied, and for Custom
    // the values sent.
    void chosen(int model);
    // A tree shown: the first one's revModel is taken as applied; a later one whose revModel
    // differs from the last applied model has that model applied, without sending anything.
    void showTree();

    [[nodiscard]] int lastApplied() const;

Q_SIGNALS:
    // The model's values are in the section (changed in place, not announced).
    void applied(int model);
    // The custom values were sent (or failed) and the overlay is closed.
    void customSent();

private:
    void apply(int model);
    static QCoro::Task<> sendCustom(QPointer<device::DeviceService> service,
        LoadingService *loading, QPointer<QWidget> loadingOwner, Pause pause,
        QPointer<ReverbModels> self);

    QPointer<device::DeviceService> m_service;
    EffectPanelState &m_state;
    LoadingService *m_loading = nullptr;
    QPointer<QWidget> m_loadingOwner;
    Pause m_pause;
};

} // namespace ui
