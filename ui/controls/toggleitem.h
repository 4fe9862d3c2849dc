#pragma once

#include <QAbstractButton>
#include <QColor>

namespace ui {

// A togglable element: a caption over a radio mark; a click flips `checked` and announces it,
// and while checked the mark is filled in the accent colour. Accessibility clients press it like
// any check button. Owned by its panel; UI thread.
//
// Accent: orange by default; setAccentColor(ControlStyle::kDanceAccent) for the dance look.
class ToggleItem : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ToggleItem(QString textKey, QWidget *parent = nullptr);

    void setAccentColor(const QColor &color);
    [[nodiscard]] QSize sizeHint() const override;

Q_SIGNALS:
    // A user's click (setChecked() from the owner is not announced).
    void checkedChange(bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QString m_textKey;
    QColor m_accent;
};

} // namespace ui
