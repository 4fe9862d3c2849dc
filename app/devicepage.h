#pragma once

#include "device/stack/devicestack.h"
#include "ui/eq/eqpageservices.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;

namespace host {
class HostBridge;
}

namespace app {

// The device page: owns the link (engine, connection) and the session for its lifetime, shows
// the link state, the sing/dance switch and an equalizer editor per channel. Connects one
// second after it is shown and reconnects after a loss. The child widgets hold references into
// the session, so they go first, then the link closes, then the stack. UI thread.
class DevicePage : public QWidget
{
    Q_OBJECT

public:
    explicit DevicePage(host::HostBridge &bridge, QWidget *parent = nullptr);
    ~DevicePage() override;

    device::DeviceService &service() { return m_stack->service(); }
    device::DeviceConnection &connection() { return m_stack->connection(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void connectDevice(bool reconnect);
    void showState(const QString &text);
    void applyLook();

    host::HostBridge &m_bridge;
    std::unique_ptr<device::DeviceStack> m_stack;
    ui::EqPageServices m_eqServices;
    QPointer<QLabel> m_state;
    QPointer<QPushButton> m_connect;
    QPointer<QPushButton> m_singDance;
    QPointer<QTabWidget> m_tabs;
    bool m_started = false;
};

} // namespace app
