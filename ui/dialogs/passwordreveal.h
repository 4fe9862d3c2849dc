#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace ui {

// The eye beside a password field: while it is on, the field shows its digits instead of
// masking them. Off at first and off again whenever it is hidden (its dialog closed, its lock
// opened); its form turns it off after each attempt, so digits are never left on show. Reached
// with Tab and toggled with Space; named for assistive technology in the language in force. A child
// of the field's form; UI thread.
class PasswordReveal : public QToolButton
{
    Q_OBJECT

public:
    PasswordReveal(QLineEdit *field, QWidget *parent);

    [[nodiscard]] QLineEdit *field() const { return m_field; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void apply(bool shown);
    void retranslate();

    QPointer<QLineEdit> m_field;
};

} // namespace ui
