/*
 * Runs a line edit as a number field with two states, resting and editing. beginEdit() remembers
 * the control's value and the text, then opens the line for typing; endEdit() closes it and either
 * restores the old text or parses, clamps and writes. m_editing decides where keys, clicks and new
 * value texts go, and it is cleared before anything that can call back, such as a focus change or
 * writeValue().
 */
#include "ui/controls/valuebox.h"

#include "ui/controls/controlaccessibility.h"
#include "ui/controls/controlstyle.h"
#include "ui/controls/focusmark.h"
#include "ui/controls/steppablecontrol.h"
#include "ui/controls/textscaled.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Beside the digits, for the frame and QLineEdit's own margins (at the design text size).
constexpr int kSideRoom = 8;

} // namespace

ValueBox::ValueBox(SteppableControl &control, QWidget *owner, QWidget *parent)
    : QLineEdit(parent)
    , m_control(control)
    , m_owner(owner)
{
    installControlAccessibility();
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignCenter);
    setContextMenuPolicy(Qt::NoContextMenu);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ValueBox::sizeHint() const
{
    const QSize base = QLineEdit::sizeHint();
    const int width
        = fontMetrics().horizontalAdvance(QLatin1Char('0')) * ControlStyle::kValueBoxChars;
    return { width + textScaled(*this, kSideRoom), base.height() };
}

void ValueBox::showValueText(const QString &text)
{
    // Stored even during an edit, so that Escape and a committed edit can show the latest text and
    // not the one from before the typing.
    m_shown = text;
    if (!m_editing)
        setText(text);
}

void ValueBox::beginEdit()
{
    if (!m_editable || m_editing)
        return;
    m_editing = true;
    // Taken from the control and not from the text, so an unchanged value is recognised whatever
    // its wording.
    m_rememberedValue = m_control.getCurrentValue();
    m_rememberedText = text();
    setReadOnly(false);
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void ValueBox::endEdit()
{
    if (!m_editing)
        return;
    // Cleared first: the Enter path moves the focus after this call, and the focusOutEvent() that
    // follows then returns at the check above.
    m_editing = false;
    setReadOnly(true);
    deselect();
    const std::optional<double> parsed = m_control.parseInput(text());
    // NaN compares false with both bounds, so std::clamp would let it through to the control.
    if (!parsed || std::isnan(*parsed)) {
        setText(m_rememberedText);
        return;
    }
    const double value = std::clamp(*parsed, m_control.minimum(), m_control.maximum());
    // Compared after clamping: with a maximum of 80 and a remembered value of 80, typing 95 gives
    // 80 and writes nothing.
    if (value == m_rememberedValue) {
        setText(m_rememberedText);
        return;
    }
    // Replaces the typed text before the write; with m_editing down, a showValueText() made during
    // the write reaches the box.
    setText(m_shown);
    m_control.writeValue(value);
}

void ValueBox::setEditable(bool editable)
{
    m_editable = editable;
    setFrame(editable);
    if (editable)
        return;
    // A shown value sits on the control's own background, like a caption.
    QPalette look = palette();
    look.setBrush(QPalette::Base, Qt::transparent);
    setPalette(look);
}

void ValueBox::mousePressEvent(QMouseEvent *event)
{
    if (!m_editable) {
        // Nothing to select or place a caret in.
        event->ignore();
        return;
    }
    if (!m_editing && event->button() == Qt::LeftButton) {
        beginEdit();
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void ValueBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_editable) {
        event->ignore();
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void ValueBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_editable) {
        event->ignore();
        return;
    }
    if (m_editing) {
        QLineEdit::mouseDoubleClickEvent(event);
        return;
    }
    beginEdit();
}

void ValueBox::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    paintFocusMark(painter, *this, ControlStyle::kAccent);
}

void ValueBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    endEdit();
}

void ValueBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (m_editing) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            endEdit();
            if (m_owner)
                m_owner->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (key == Qt::Key_Escape) {
            // Throws the typing away: the box shows the control's value again and nothing is
            // written. Taken here, so a dialog around the box stays open.
            m_editing = false;
            // The flag is already down, so the focus change below finds no edit for endEdit() to
            // commit.
            setReadOnly(true);
            deselect();
            setText(m_shown);
            if (m_owner)
                m_owner->setFocus(Qt::OtherFocusReason);
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        // Keys the line leaves alone (Up, Down) must not reach the control while typing.
        event->accept();
        return;
    }
    int delta = 0;
    if (key == Qt::Key_Up || key == Qt::Key_Right)
        delta = 1;
    else if (key == Qt::Key_Down || key == Qt::Key_Left)
        delta = -1;
    // Other keys are left to the parent widget; the resting box uses only the arrows.
    if (delta == 0) {
        event->ignore();
        return;
    }
    const double next = m_control.stepValue(delta);
    // A step past a bound is dropped, not cut to the bound.
    if (m_control.inRange(next))
        m_control.writeValue(next);
}

} // namespace ui
