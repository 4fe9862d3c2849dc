/*
 * Draws and announces a two-state picture button whose state is set by its owner through setOn().
 * The constructor loads one icon per state and leaves an empty icon where no picture can be had;
 * paintEvent() tests that icon on each paint and falls back to paintGlyph(). Both drawing paths
 * ask InputDisabler::covers() and turn grey inside a disabled area. Sizes scale with the text
 * through textScaled().
 */
#include "ui/controls/iconbutton.h"

#include "ui/controls/clickonly.h"
#include "ui/controls/controlaccessibility.h"
#include "ui/controls/controlstyle.h"
#include "ui/controls/inputdisabler.h"
#include "ui/controls/textscaled.h"
#include "ui/text/text.h"

#include <QAccessible>
#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {

// At the design text size.
constexpr int kSide = 22;
// Free margin on each side: a 22 wide button leaves an 18 wide box to draw in.
constexpr double kInset = 2;

QIcon resourceIcon(const QString &path)
{
    // A missing picture (or no SVG support) leaves the glyph to be drawn instead.
    if (!QFile::exists(path))
        return {};
    QIcon icon(path);
    // An icon that lists no sizes still gets a trial rendering; only if that is null too does the
    // empty icon go back, which paintEvent() takes as the sign to draw the glyph.
    return icon.availableSizes().isEmpty() && icon.pixmap(kSide, kSide).isNull() ? QIcon() : icon;
}

} // namespace

IconButton::IconButton(Kind kind, QWidget *parent)
    : QAbstractButton(parent)
    , m_kind(kind)
{
    installControlAccessibility();
    if (kind == Kind::Mute) {
        m_offIcon = resourceIcon(QStringLiteral(":/icons/speaker.svg"));
        m_onIcon = resourceIcon(QStringLiteral(":/icons/speaker-muted.svg"));
    } else {
        m_offIcon = resourceIcon(QStringLiteral(":/icons/plus.svg"));
        m_onIcon = resourceIcon(QStringLiteral(":/icons/minus.svg"));
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ClickOnly::apply(this);
    retranslate();
}

// The name depends on the kind alone, never on the state; the state reaches accessibility through
// the events in setOn().
void IconButton::retranslate()
{
    const QString name = text::text(m_kind == Kind::Mute ? u"a11y.mute" : u"a11y.polarity");
    setText(name);
    setAccessibleName(name);
    // Only a picture shows: the tooltip says what it is.
    setToolTip(name);
}

void IconButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QAbstractButton::changeEvent(event);
}

// Emits no signal of its own. An unchanged state returns early, so repeated calls neither repaint
// nor make a reader speak again.
void IconButton::setOn(bool on)
{
    if (on == m_on)
        return;
    // Stored before the events go out, so a client that asks for the state on hearing one gets the
    // new value.
    m_on = on;
    update();
    QAccessible::State changed;
    // The state object here marks which flags changed, not their new values, so checked is true
    // for switching off as well.
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    // The focus rests on the control, not on this mouse-only button: the control's description
    // tells the state, so a reader hears "Muted" after Space.
    if (parentWidget()) {
        QAccessibleEvent described(parentWidget(), QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&described);
    }
}

QSize IconButton::sizeHint() const
{
    const int side = textScaled(*this, kSide);
    return { side, side };
}

void IconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = textScaledF(*this, kInset);
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Each state is tested on its own: with only one picture present, the other state still gets
    // its glyph.
    const QIcon &icon = m_on ? m_onIcon : m_offIcon;
    if (icon.isNull()) {
        paintGlyph(painter, box);
        return;
    }
    // The pictures are drawn in one dark ink; they take the text colour of the page instead, so
    // they show on a dark page as on a light one. The muted speaker keeps its red.
    const bool grey = InputDisabler::covers(this);
    QPixmap picture = icon.pixmap(box.size().toSize(), devicePixelRatioF());
    // The muted speaker is the one picture left untinted, and only while input is on; in a
    // disabled area it turns grey like the rest.
    if (grey || !(m_kind == Kind::Mute && m_on)) {
        QPainter tint(&picture);
        // SourceIn keeps the picture's alpha and replaces its colour, so the fill recolours the
        // strokes and leaves the transparent background clear.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(picture.rect(),
            grey ? ControlStyle::kDisabledGrey : palette().color(QPalette::WindowText));
    }
    painter.drawPixmap(box.topLeft(), picture);
}

// All coordinates are fractions of the box, so the glyph scales with the button.
void IconButton::paintGlyph(QPainter &painter, const QRectF &box) const
{
    const bool grey = InputDisabler::covers(this);
    const QColor ink = grey ? ControlStyle::kDisabledGrey : palette().color(QPalette::WindowText);
    const double w = box.width();
    const double h = box.height();
    painter.setPen(Qt::NoPen);
    if (m_kind == Kind::Polarity) {
        // A box 18 wide gives a bar of about 2.6; below 14 the minimum of 2 takes over, so the
        // sign stays visible.
        const double bar = std::max(2.0, w / 7);
        painter.setBrush(ink);
        painter.drawRect(QRectF(box.left() + w * 0.2, box.center().y() - bar / 2, w * 0.6, bar));
        // The upright bar turns the minus into a plus, hence it is drawn only while off.
        if (!m_on)
            painter.drawRect(QRectF(box.center().x() - bar / 2, box.top() + h * 0.2, bar, h * 0.6));
        return;
    }
    const QColor speaker = m_on && !grey ? QColor(0xe0, 0x30, 0x30) : ink;
    QPainterPath path;
    path.moveTo(box.left() + w * 0.1, box.top() + h * 0.35);
    path.lineTo(box.left() + w * 0.3, box.top() + h * 0.35);
    path.lineTo(box.left() + w * 0.55, box.top() + h * 0.12);
    path.lineTo(box.left() + w * 0.55, box.top() + h * 0.88);
    path.lineTo(box.left() + w * 0.3, box.top() + h * 0.65);
    path.lineTo(box.left() + w * 0.1, box.top() + h * 0.65);
    path.closeSubpath();
    painter.setBrush(speaker);
    painter.drawPath(path);
    // At a width of 18 the pen is exactly 1.5; smaller boxes keep that width.
    QPen pen(speaker, std::max(1.5, w / 12));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (m_on) {
        painter.drawLine(QPointF(box.left() + w * 0.66, box.top() + h * 0.35),
            QPointF(box.left() + w * 0.92, box.top() + h * 0.65));
        painter.drawLine(QPointF(box.left() + w * 0.92, box.top() + h * 0.35),
            QPointF(box.left() + w * 0.66, box.top() + h * 0.65));
    } else {
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: from
        // -60 through 120 degrees gives a sound wave bulging to the right.
        painter.drawArc(QRectF(box.left() + w * 0.4, box.top() + h * 0.3, w * 0.35, h * 0.4),
            -60 * 16, 120 * 16);
    }
}

} // namespace ui
