/*
 * Switches a line edit between masked and readable digits and paints its own eye icon. The checked
 * state is the single source: a change of it runs apply, which sets the field's echo mode and
 * repaints, and paintEvent draws from the same state. Hiding the button unchecks it and so masks
 * the field again.
 */
#include "ui/dialogs/passwordreveal.h"

#include "ui/dialogs/passwordechomasking.h"
#include "ui/text/text.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace ui {

PasswordReveal::PasswordReveal(QLineEdit *field, QWidget *parent)
    : QToolButton(parent)
    , m_field(field)
{
    // Can be called by each eye, since the function installs its filter once and returns at once
    // afterwards.
    installPasswordEchoMasking();
    setObjectName(QStringLiteral("show-password"));
    setCheckable(true);
    setChecked(false);
    setAutoRaise(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::toggled, this, &PasswordReveal::apply);
    // Called directly because a new button is already unchecked: setChecked(false) changes nothing
    // and emits no toggled.
    apply(false);
    retranslate();
}

QSize PasswordReveal::sizeHint() const
{
    // As high as the field it stands beside. Without a field it is one and a half text heights, so
    // 16 pixels give 24.
    const int side = m_field ? m_field->sizeHint().height() : fontMetrics().height() * 3 / 2;
    return { side, side };
}

void PasswordReveal::apply(bool shown)
{
    if (m_field)
        m_field->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    update();
}

void PasswordReveal::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QToolButton::changeEvent(event);
}

void PasswordReveal::hideEvent(QHideEvent *event)
{
    // Goes through toggled to apply, so the echo mode follows without being set here.
    setChecked(false);
    QToolButton::hideEvent(event);
}

void PasswordReveal::paintEvent(QPaintEvent *event)
{
    // The frame and focus of a tool button, then the eye; struck through while the digits are
    // masked, open while they show.
    QToolButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height()) * 0.6;
    // In a 30 by 30 button side is 18 and the eye is 18 wide and 10.8 high, starting at (6, 9.6).
    const QRectF eye((width() - side) / 2.0, (height() - side * 0.6) / 2.0, side, side * 0.6);
    QColor ink = palette().color(
        isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    if (isChecked())
        ink = palette().color(QPalette::Highlight);
    QPen pen(ink, std::max(1.0, side / 12.0));
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    QPainterPath outline;
    outline.moveTo(eye.left(), eye.center().y());
    // A quadratic curve rises just halfway to its control point. Placing that half a height above
    // the box makes the lid touch the box's top edge: ends at 15 and control at 4.2 give a peak at
    // 9.6.
    outline.quadTo(eye.center().x(), eye.top() - eye.height() * 0.5, eye.right(), eye.center().y());
    outline.quadTo(
        eye.center().x(), eye.bottom() + eye.height() * 0.5, eye.left(), eye.center().y());
    painter.drawPath(outline);
    // Set after the outline is drawn, so the lids stay unfilled and just the pupil is solid.
    painter.setBrush(ink);
    const qreal pupil = eye.height() * 0.45;
    painter.drawEllipse(eye.center(), pupil / 2, pupil / 2);
    if (!isChecked()) {
        painter.drawLine(QPointF(eye.left() + side * 0.1, eye.bottom() + side * 0.1),
            QPointF(eye.right() - side * 0.1, eye.top() - side * 0.1));
    }
}

void PasswordReveal::retranslate()
{
    const QString name = text::text(u"sys.showPassword");
    setAccessibleName(name);
    setToolTip(name);
}

} // namespace ui
