#pragma once

#include <QAbstractButton>
#include <QIcon>

namespace ui {

// The small two-state picture button of the volume controls: the mute button (speaker, crossed
// red speaker) and the polarity button (plus, minus). Draws the icon from the resources when it
// is there and a plain glyph otherwise; its text is never drawn and only names it for
// accessibility (a text key, read again on a language change), where it is a checkable button
// checked while on. Mouse only (clickOnly). Child of its control; UI thread.
class IconButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Kind { Mute, Polarity };

    IconButton(Kind kind, QWidget *parent = nullptr);

    // Muted, or negative polarity.
    void setOn(bool on);
    [[nodiscard]] bool isOn() const { return m_on; }
    [[nodiscard]] Kind kind() const { return m_kind; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void paintGlyph(class QPainter &painter, const QRectF &box) const;
    void retranslate();

    Kind m_kind;
    QIcon m_offIcon;
    QIcon m_onIcon;
    bool m_on = false;
};

} // namespace ui
