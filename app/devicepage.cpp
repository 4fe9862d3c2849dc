/*
 * Builds the page from a status row and one equalizer tab per channel, on top of a device stack it
 * owns, and ties them together through signals. The mode button writes to the session and the
 * session's change signal writes back to the button; both paths end in applyLook(), which redraws
 * the editors. Connection attempts come from the first show, the Connect button and a lost link,
 * and all pass through connectDevice(). Destruction has a fixed order, because callbacks can still
 * arrive while the link closes.
 */
#include "app/devicepage.h"

#include "ui/panels/channeleqeditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace app {

namespace {

struct Channel
{
    const char *section;
    const char *caption;
};

// The order here is the order of the tabs. The section string goes to the editor unchanged, while
// the caption is only shown.
constexpr Channel kChannels[] = {
    { "music", "Music" },
    { "mic1", "Mic 1/2" },
    { "mic3", "Mic 3" },
    { "lr", "Main L/R" },
    { "surround", "Surround" },
    { "center", "Center" },
    { "subwoofer", "Subwoofer" },
};

} // namespace

DevicePage::DevicePage(host::HostBridge &bridge, QWidget *parent)
    : QWidget(parent)
    , m_bridge(bridge)
    , m_stack(std::make_unique<device::DeviceStack>(&bridge))
{
    device::DeviceService &session = m_stack->service();
    setObjectName(QStringLiteral("device-page"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("link-state"));
    m_connect = new QPushButton(tr("Connect"), this);
    m_singDance = new QPushButton(this);
    m_singDance->setCheckable(true);
    bar->addWidget(m_state, 1);
    bar->addWidget(m_singDance);
    bar->addWidget(m_connect);
    layout->addLayout(bar);

    m_tabs = new QTabWidget(this);
    for (const Channel &channel : kChannels) {
        m_tabs->addTab(new ui::ChannelEqEditor(m_eqServices, session, channel.section, m_tabs),
            tr(channel.caption));
    }
    layout->addWidget(m_tabs, 1);

    connect(m_connect, &QPushButton::clicked, this, [this] { connectDevice(false); });
    // applyLook() takes the mode from the session, not from the button, so the caption follows
    // what the session holds.
    connect(m_singDance, &QPushButton::toggled, this, [this](bool dance) {
        m_stack->service().setSingMode(dance ? 1 : 0);
        applyLook();
    });
    connect(&m_stack->connection(), &device::DeviceConnection::connectionLost, this, [this] {
        showState(tr("Device is disconnected; searching…"));
        connectDevice(true);
    });
    // Any other state, such as "complete", leaves the text as it is.
    connect(&session, &device::DeviceService::synchoronizeState, this, [this](const QString &s) {
        if (s == QLatin1String("begin"))
            showState(tr("Syncing data"));
        else if (s == QLatin1String("success"))
            showState(tr("Connected"));
        else if (s == QLatin1String("fail"))
            showState(tr("Connected, but reading the processor failed"));
    });
    connect(&session, &device::DeviceService::singModeChanged, this, [this](int singMode) {
        // Without the blocker, setChecked() would emit toggled and send the mode just reported
        // back to the session. The blocked handler cannot refresh the look, so applyLook() is
        // called here. Any mode but 1 unchecks the button.
        const QSignalBlocker blocker(m_singDance);
        m_singDance->setChecked(singMode == 1);
        applyLook();
    });
    // Started after the handlers above are connected, so they hear whatever it announces.
    QCoro::connect(session.initialize(), this, [] {});
    applyLook();
    showState(tr("Not connected"));
}

DevicePage::~DevicePage()
{
    // The editors refer to the session; they go while it still exists. Closing the link runs
    // the event loop, so nothing of this page may answer the stack's announcements meanwhile.
    QObject::disconnect(&m_stack->service(), nullptr, this, nullptr);
    QObject::disconnect(&m_stack->connection(), nullptr, this, nullptr);
    // The editors are children of the tab widget and are deleted with it. m_tabs, a QPointer, then
    // reads null.
    delete m_tabs;
    // reset() nulls m_stack before it destroys the stack, so a timer shot or Connect click
    // delivered meanwhile makes connectDevice() return early.
    m_stack.reset();
}

void DevicePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come again after each hide, but only the first may schedule the connection.
    if (m_started)
        return;
    m_started = true;
    showState(tr("Searching for the processor…"));
    // The page connects a moment after it appears, and keeps trying until a processor answers.
    QTimer::singleShot(std::chrono::seconds(1), this, [this] { connectDevice(true); });
}

void DevicePage::connectDevice(bool reconnect)
{
    if (!m_stack)
        return;
    device::ConnectOptions options;
    options.reconnect = reconnect;
    QCoro::connect(
        m_stack->connection().connect(options), this, [this](const device::Result<void> &result) {
            // Only failure is shown here; "Connected" waits for the session to report how its
            // synchronisation ended.
            if (!result)
                showState(tr("No processor found: ") + result.error());
        });
}

void DevicePage::showState(const QString &text)
{
    if (m_state)
        m_state->setText(text);
}

void DevicePage::applyLook()
{
    if (!m_stack || !m_tabs || !m_singDance)
        return;
    const bool dance = m_stack->service().singMode() == 1;
    m_singDance->setText(dance ? tr("Disco") : tr("Sing"));
    m_eqServices.setLook(dance ? ui::EqLook::Dance : ui::EqLook::Sing);
    for (int i = 0; i < m_tabs->count(); ++i) {
        // The panel and the curve are both refreshed, since the look was changed in the services
        // object handed to every editor.
        if (auto *editor = qobject_cast<ui::ChannelEqEditor *>(m_tabs->widget(i))) {
            editor->panel()->checkChanges();
            editor->curve()->update();
        }
    }
}

} // namespace app
