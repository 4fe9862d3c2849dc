#pragma once

#include <QLineEdit>

namespace model {
class EqService;
}

namespace ui {

class EqEditTarget;

// A text box of an EQ bar for one of a band's gain, frequency or Q. Arrow keys and the wheel step
// the value; leaving the box commits the typed text with the band's limits, and text that is not
// a number (or changes nothing) is replaced by the current value. Owned by its bar; UI thread.
class EqEditInput : public QLineEdit
{
    Q_OBJECT

public:
    enum class Type { Gain, Freq, Q };

    EqEditInput(const model::EqService &eqService, Type type, QWidget *parent = nullptr);

    // The bar whose band this box edits; without one the box does nothing.
    void setEqEdit(EqEditTarget *target) { m_target = target; }
    [[nodiscard]] Type type() const { return m_type; }

    // The value of the band in this box's format.
    [[nodiscard]] QString formattedValue() const;
    // Shows the band's value when it differs from what was shown last, so a refresh never
    // disturbs text being typed unless the value itself changed; `force` always shows it.
    void showValue(bool force = false);

    // Room between the border and the text, beside it (narrow bars at small windows give it up
    // for the digits).
    static constexpr int kDesignPadding = 2;
    // A narrow bar's box, and any box too narrow for its digits with its padding, gives up one
    // pixel of the line edit's own room beside the text as well: the digits come up to a pixel
    // from the border.
    static constexpr int kNarrowPadding = -1;
    void setPadding(int padding);

    // The narrowest box that still shows every digit of the widest value at the smallest text
    // size, condensed as far as the box condenses it.
    [[nodiscard]] int minimumTextWidth() const;

    // Reads the text and stores it into the band by the rules of this box's type.
    void commit();
    // One step of this box's type (+1 or -1), then the bar's change report.
    void step(int n);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void restore();
    // A narrow bar must still show every digit of "16000": the type shrinks to the room there
    // is, down to the smallest text size, and is then condensed, rather than the box
    // scrolling its text out of sight.
    void fitTextToWidth();

    const model::EqService &m_eqService;
    Type m_type;
    EqEditTarget *m_target = nullptr;
    QString m_shown;
    // Set while Escape takes the focus away, so leaving stores nothing.
    bool m_discard = false;
    int m_padding = kDesignPadding;
};

} // namespace ui
