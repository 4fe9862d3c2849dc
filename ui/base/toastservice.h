#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringView>

#include <chrono>

class QWidget;

namespace ui {

class ToastNotice;

// Short notices at the bottom centre of the page, without icon, title or close button, each
// for a fixed time (2000 ms in the program) that pauses while the pointer rests on it. Notices
// shown while others are up stack upwards, the newest at the bottom. One per device page, a
// child of the page. UI thread.
class ToastService : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDuration { 2000 };

    explicit ToastService(QWidget *host, std::chrono::milliseconds duration = kDuration);

    // The text of the key, or the key itself when it is no key (an error's own message).
    // An empty key is logged and shows nothing.
    void show(QStringView key);

    // The notices on screen, oldest first.
    [[nodiscard]] QList<ToastNotice *> notices() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QPointer<QWidget> m_host;
    std::chrono::milliseconds m_duration;
    QList<QPointer<ToastNotice>> m_notices;
};

} // namespace ui
