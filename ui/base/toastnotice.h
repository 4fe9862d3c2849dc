#pragma once

#include <QLabel>
#include <QTimer>

#include <chrono>

namespace ui {

// One short notice: a rounded label that closes itself when its time is up. The countdown
// stops while the pointer rests on it and goes on with what was left when the pointer leaves.
// A child of the page; ToastService places it. UI thread.
class ToastNotice : public QLabel
{
    Q_OBJECT

public:
    ToastNotice(QString key, std::chrono::milliseconds duration, QWidget *host);

    [[nodiscard]] QString textKey() const { return m_key; }

Q_SIGNALS:
    // The time is up; the notice deletes itself after this.
    void expired();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QString m_key;
    QTimer m_timer;
    int m_remainingMs;
};

} // namespace ui
