/*
 * Keeps a one-line summary of the link, the modes and the unsaved count in step with the device
 * stack. Signals from the stack lead to refresh(), which reads the current state afresh and
 * ignores what a signal carries, so repeated announcements do no harm. A refresh rewrites the
 * labels, accessible names and tooltip, then asks the owner for room and reports a changed title
 * note. Unsaved-field changes go through refreshSoon(), which merges a burst into one refresh.
 */
#include "ui/shell/statusstrip.h"

#include "device/engine/linkhealth.h"
#include "device/stack/devicestack.h"
#include "ui/text/text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace ui {

namespace {

// The remainder keeps the index inside kModes whatever number comes in. The text is built with its
// length because a string_view need not end in a zero.
QString modeName(int mode)
{
    const std::string_view name
        = device::ModeOperations::kModes[std::size_t(device::ModeOperations::singModeNumOf(mode))
            % device::ModeOperations::kModes.size()];
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

const QColor kUnsavedDot(0xe0, 0x80, 0x10);
const QColor kStoredDot(0x9a, 0x9a, 0x9a);

} // namespace

// The labels and the health watcher are children of the strip, so Qt deletes them with it. Nobody
// can be connected to the strip's signals yet while this runs: an owner reads titleNote() once
// afterwards to get the first note.
StatusStrip::StatusStrip(device::DeviceStack &stack, QWidget *parent)
    : QWidget(parent)
    , m_stack(stack)
    , m_health(new device::LinkHealth(&stack.engine(), this))
    , m_link(new QLabel(this))
    , m_mode(new QLabel(this))
    , m_family(new QLabel(this))
    , m_control(new QLabel(this))
    , m_dot(new QLabel(this))
    , m_unsaved(new QLabel(this))
{
    // Style sheets and findChild() match by these names, so a renamed one silently stops matching.
    setObjectName(QStringLiteral("status-strip"));
    m_link->setObjectName(QStringLiteral("status-link"));
    m_mode->setObjectName(QStringLiteral("status-mode"));
    m_family->setObjectName(QStringLiteral("status-family"));
    m_control->setObjectName(QStringLiteral("status-control"));
    m_dot->setObjectName(QStringLiteral("status-dot"));
    m_unsaved->setObjectName(QStringLiteral("status-unsaved"));
    // A screen reader reads the dot's meaning from the count beside it.
    m_dot->setText(QStringLiteral("\u25CF"));
    m_dot->setAccessibleName(QString());

    auto *layout = new QHBoxLayout(this);
    for (QLabel *part : { m_link, m_mode, m_family, m_control })
        layout->addWidget(part);
    layout->addStretch(1);
    layout->addWidget(m_dot);
    layout->addWidget(m_unsaved);

    device::DeviceService &service = stack.service();
    device::DeviceConnection &connection = stack.connection();
    connect(
        &connection, &device::DeviceConnection::connectionEstablished, this, &StatusStrip::refresh);
    connect(&connection, &device::DeviceConnection::linkClosed, this, &StatusStrip::refresh);
    connect(&connection, &device::DeviceConnection::linkRenamed, this, &StatusStrip::refresh);
    connect(&service, &device::DeviceService::deviceInfoChanged, this, &StatusStrip::refresh);
    connect(&service, &device::DeviceService::singModeChanged, this, &StatusStrip::refresh);
    connect(&service, &device::DeviceService::subControlModeChanged, this, &StatusStrip::refresh);
    connect(&service.modes(), &device::ModeOperations::stored, this, &StatusStrip::refresh);
    // Counting the changed fields compares both trees: a drag's many announcements are counted
    // once, when the event loop turns.
    connect(&service.unsavedChanges(), &device::UnsavedChanges::changed, this,
        &StatusStrip::refreshSoon);
    // Needs the layout made above, because applyScale() sets margins and spacing through layout().
    applyScale(12);
    refresh();
}

// Has no default label, so a compiler can warn about a kind left out; such a kind would read as
// not linked, like None.
QString StatusStrip::linkText(const device::LinkIdentity &identity)
{
    using Kind = device::LinkIdentity::Kind;
    switch (identity.kind) {
    case Kind::None:
        break;
    case Kind::BuiltInSimulator:
        return text::text(u"status.simulated");
    case Kind::SimulatorTool:
        return text::text(u"status.simulated") + QStringLiteral(" · ") + identity.address;
    case Kind::Network:
        return text::text(u"status.network", { { QStringLiteral("address"), identity.address } });
    case Kind::Usb:
        return text::text(u"status.usb", { { QStringLiteral("unit"), identity.answer } });
    case Kind::OfflineFile:
        return text::text(u"status.offline", { { QStringLiteral("file"), identity.file } });
    }
    return text::text(u"status.notLinked");
}

// Of five announcements before the event loop turns, the first posts the timer and the other four
// return at once: one refresh follows.
void StatusStrip::refreshSoon()
{
    if (m_refreshPosted)
        return;
    m_refreshPosted = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so a change announced while it runs can post another.
        m_refreshPosted = false;
        refresh();
    });
}

void StatusStrip::refresh()
{
    const device::LinkIdentity &identity = m_stack.connection().linkIdentity();
    device::DeviceService &service = m_stack.service();
    const bool linked = m_stack.connection().connected();
    m_link->setText(linkText(identity));

    const int running = service.modes().runningMode();
    const int shown = service.currentMode();
    const auto nameOf = [](int mode) { return modeName(mode); };
    // Both numbers pass through singModeNumOf first, so modes that differ only in what it strips
    // read as one mode, without the "shown" part.
    m_mode->setText(device::ModeOperations::singModeNumOf(shown)
                == device::ModeOperations::singModeNumOf(running)
            ? text::text(u"status.mode", { { QStringLiteral("mode"), nameOf(running) } })
            : text::text(u"status.modeShown",
                { { QStringLiteral("mode"), nameOf(running) },
                    { QStringLiteral("shown"), nameOf(shown) } }));
    m_family->setText(text::text(service.singMode() == 1 ? u"dance" : u"sing"));
    m_control->setText(text::text(service.isAutoEq() ? u"auto" : u"manual"));
    // These three describe a processor, so they go when there is none; stripText() then leaves
    // them out too.
    for (QLabel *part : { m_mode, m_family, m_control })
        part->setVisible(linked);

    const int unsaved = service.unsavedChanges().count();
    m_unsaved->setText(
        text::text(u"status.unsaved", { { QStringLiteral("count"), QString::number(unsaved) } }));
    // The page's style inks the labels' text: the dot's colour is set on the dot itself.
    m_dot->setStyleSheet(
        QStringLiteral("color: %1").arg((unsaved > 0 ? kUnsavedDot : kStoredDot).name()));

    for (QLabel *part : { m_link, m_mode, m_family, m_control, m_unsaved })
        part->setAccessibleName(part->text());
    setAccessibleName(stripText());
    setToolTip(healthText());
    // Asked again at each refresh for as long as the owner gives the strip another width than its
    // hint.
    if (sizeHint().width() != width())
        Q_EMIT placeRequested();

    // Either simulator gives the same note without its address, and an offline file gives its link
    // text. The note is kept so that only a real change is announced.
    const QString note = identity.isSimulator() ? text::text(u"status.simulated")
        : identity.isOfflineFile()              ? linkText(identity)
                                                : QString();
    if (note != m_titleNote) {
        m_titleNote = note;
        Q_EMIT titleNoteChanged(note);
    }
}

QString StatusStrip::stripText() const
{
    QStringList parts;
    // isHidden() tells only of an explicit hide. isVisible() would also be false while the strip's
    // window is not shown, and the line would come out nearly empty.
    for (QLabel *part : { m_link, m_mode, m_family, m_control })
        if (!part->isHidden())
            parts << part->text();
    parts << m_dot->text() + QLatin1Char(' ') + m_unsaved->text();
    return parts.join(QStringLiteral(" | "));
}

QString StatusStrip::titleNote() const
{
    return m_titleNote;
}

QString StatusStrip::healthText() const
{
    // Must come before lastExchange() is dereferenced below.
    if (!m_stack.connection().connected() || !m_health->lastExchange())
        return text::text(u"status.healthNone");
    const device::LinkHealth::Minute minute = m_health->lastMinute();
    return text::text(u"status.health",
        { { QStringLiteral("time"),
              m_health->lastExchange()->toString(QStringLiteral("HH:mm:ss")) },
            { QStringLiteral("resends"), QString::number(minute.resends) },
            { QStringLiteral("late"), QString::number(minute.late) },
            { QStringLiteral("lost"), QString::number(minute.lost) } });
}

void StatusStrip::applyScale(int base)
{
    // The menu bar's own text size, so the bar keeps its height.
    QFont scaled = font();
    // Qt takes only pixel sizes above zero. With base 12 the gap is 3, the side margins 6 and the
    // spacing 12; with base 3 the division gives 0 and the gap is raised to 1.
    scaled.setPixelSize(std::max(1, base));
    setFont(scaled);
    const int gap = std::max(1, base / 4);
    layout()->setContentsMargins(gap * 2, 0, gap * 2, 0);
    layout()->setSpacing(gap * 4);
    refresh();
}

void StatusStrip::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

bool StatusStrip::event(QEvent *event)
{
    // The health is worked out when it is asked for, so the tooltip is always fresh.
    if (event->type() == QEvent::ToolTip)
        setToolTip(healthText());
    // The base class shows the tooltip, so the new text has to be set before this call.
    return QWidget::event(event);
}

} // namespace ui
