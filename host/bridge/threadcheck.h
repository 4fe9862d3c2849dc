#pragma once

#include <QObject>
#include <QThread>

namespace host {

// Debug builds: aborts when an object handed between the UI and host threads is destroyed on a
// thread other than the one it belongs to. Qt lets a QObject go only on its own thread: going
// elsewhere it races with that thread, which may be delivering one of its events right then.
inline void assertOnOwnThread(
    [[maybe_unused]] const QObject *object, [[maybe_unused]] const char *what)
{
    Q_ASSERT_X(object->thread() == QThread::currentThread(), what,
        "destroyed on another thread than the one it belongs to");
}

} // namespace host
