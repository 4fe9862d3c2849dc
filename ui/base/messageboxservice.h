#pragma once

#include "ui/base/platform.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QWidget>

namespace ui {

// Native message boxes for the page's reports, looked up by key (a text that is no key is shown
// as it is). Callers do not wait: each box runs on its own through the Platform, which must
// outlive it; this service may go first. One per device page. UI thread.
class MessageBoxService
{
public:
    MessageBoxService(QWidget *parent, Platform &platform);
    ~MessageBoxService();
    MessageBoxService(const MessageBoxService &) = delete;
    MessageBoxService &operator=(const MessageBoxService &) = delete;

    void show(QStringView key);
    void success(QStringView key);
    void warn(QStringView key);
    void error(QStringView key);

    // A box about a state that may end by itself (the link lost): while one of this key is open
    // no other is opened; it stays until the user dismisses it or close() takes it down.
    void openUntilClosed(Platform::MessageKind kind, QStringView key);
    // Takes down the box of this key opened by openUntilClosed; nothing when none is open.
    void close(QStringView key);
    [[nodiscard]] bool isOpen(QStringView key) const;

private:
    void open(Platform::MessageKind kind, QStringView key);

    QPointer<QWidget> m_parent;
    Platform &m_platform;
    // Per key, the object whose end closes its box; it ends when the user dismisses the box.
    QHash<QString, QPointer<QObject>> m_closers;
};

} // namespace ui
