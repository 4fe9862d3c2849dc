#pragma once

#include "ui/base/platform.h"

#include <QPointer>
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
    MessageBoxService(const MessageBoxService &) = delete;
    MessageBoxService &operator=(const MessageBoxService &) = delete;

    void show(QStringView key);
    void success(QStringView key);
    void warn(QStringView key);
    void error(QStringView key);

private:
    void open(Platform::MessageKind kind, QStringView key);

    QPointer<QWidget> m_parent;
    Platform &m_platform;
};

} // namespace ui
