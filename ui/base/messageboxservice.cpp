/*
 * Opens translated message boxes without waiting for them. Plain reports are started and
 * forgotten, while a box about a lasting state is tied to a closer object stored under its key:
 * deleting the closer takes the box down, and dismissing the box deletes the closer.
 */
#include "ui/base/messageboxservice.h"

#include "ui/base/logging.h"
#include "ui/text/text.h"

namespace ui {

namespace {

QCoro::Task<> runUntilClosed(Platform &platform, QPointer<QWidget> parent,
    Platform::MessageKind kind, QString text, QPointer<QObject> closer)
{
    co_await platform.showClosableMessage(parent.data(), kind, std::move(text), closer);
    // Dismissed by the user: the next report of the state opens a box again.
    delete closer.data();
}

} // namespace

MessageBoxService::MessageBoxService(QWidget *parent, Platform &platform)
    : m_parent(parent)
    , m_platform(platform)
{ }

MessageBoxService::~MessageBoxService()
{
    // Takes down the boxes still tied to a key; those started by open() are not tracked and stay
    // up.
    for (const QPointer<QObject> &closer : std::as_const(m_closers))
        delete closer.data();
}

void MessageBoxService::openUntilClosed(Platform::MessageKind kind, QStringView key)
{
    if (key.isEmpty() || isOpen(key))
        return;
    auto *closer = new QObject(m_parent.data());
    // Stored before the coroutine starts, since it runs at once up to its first wait: a box that
    // completes immediately deletes the closer, and the stored pointer then turns null.
    m_closers.insert(key.toString(), closer);
    QCoro::Task<> box = runUntilClosed(m_platform, m_parent, kind, text::text(key), closer);
    Q_UNUSED(box);
}

void MessageBoxService::close(QStringView key)
{
    const QPointer<QObject> closer = m_closers.take(key.toString());
    delete closer.data();
}

bool MessageBoxService::isOpen(QStringView key) const
{
    // A dismissed box leaves its key behind with a null pointer, which counts as not open.
    return !m_closers.value(key.toString()).isNull();
}

void MessageBoxService::show(QStringView key)
{
    open(Platform::MessageKind::Plain, key);
}

void MessageBoxService::success(QStringView key)
{
    open(Platform::MessageKind::Information, key);
}

void MessageBoxService::warn(QStringView key)
{
    open(Platform::MessageKind::Warning, key);
}

void MessageBoxService::error(QStringView key)
{
    open(Platform::MessageKind::Error, key);
}

void MessageBoxService::open(Platform::MessageKind kind, QStringView key)
{
    if (key.isEmpty()) {
        qCWarning(lcUi, "Toast message is empty");
        return;
    }
    // Dropping the task leaves the box running; its coroutine frees itself when the box closes.
    QCoro::Task<> box = m_platform.showMessage(m_parent.data(), kind, text::text(key));
    Q_UNUSED(box);
}

} // namespace ui
