/*
 * Dims the host widget, turns an icon above a translated text and swallows input until it is
 * dismissed. Opening sets the text, remembers which widget of the host had the focus, then covers
 * the host and takes the focus; dismissing undoes this in reverse. An endless animation supplies
 * the angle that painting reads, and each step repaints only the spinner. All spinner sizes come
 * from the font, so the room kept in the layout and the painted square change together.
 */
#include "ui/base/loadingoverlay.h"

#include "ui/text/text.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace ui {

namespace {

constexpr int kTurnMs = 1000;
constexpr QColor kBackdrop { 0, 0, 0, 150 };

// Every kind of input the page behind must not see while the overlay is up.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

} // namespace

LoadingOverlay::LoadingOverlay(QWidget *host)
    : QWidget(host)
    , m_label(new QLabel(this))
    , m_gap(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed))
    , m_spin(new QVariantAnimation(this))
    , m_spinner(QStringLiteral(":/icons/spinner.svg"))
{
    setObjectName(QStringLiteral("loading-overlay"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoMousePropagation);
    hide();

    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    // Its own style sheet, so a page's style sheet cannot paint the text over.
    m_label->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));

    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    // Room for the spinner plus half its size as a gap above the text: with a 16 pixel font the
    // spinner is 48 and the room 72.
    m_gap->changeSize(0, spinnerSize() * 3 / 2, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout->addSpacerItem(m_gap);
    layout->addWidget(m_label);
    layout->addStretch(1);

    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(kTurnMs);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this] { update(spinnerRect()); });

    // The host's size changes reach only the host, so the overlay watches its events to keep
    // covering it.
    host->installEventFilter(this);
    setGeometry(host->rect());
}

void LoadingOverlay::open(const QString &key)
{
    m_key = key;
    retranslate();
    QWidget *focus = QApplication::focusWidget();
    // On a second open() the overlay itself has the focus; skipping it keeps the widget remembered
    // by the first. A focus outside the host is not remembered either.
    if (focus && focus != this && parentWidget()->isAncestorOf(focus))
        m_previousFocus = focus;
    setGeometry(parentWidget()->rect());
    raise();
    show();
    setFocus(Qt::OtherFocusReason);
    // An open() while already open leaves the turn running, so the spinner does not jump back to
    // its start.
    if (m_spin->state() != QAbstractAnimation::Running)
        m_spin->start();
}

void LoadingOverlay::dismiss()
{
    m_spin->stop();
    // Read before hide(), because hiding a widget takes its focus away. If the focus has meanwhile
    // gone elsewhere, it is left there.
    const bool hadFocus = hasFocus();
    hide();
    if (hadFocus && m_previousFocus)
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    m_previousFocus.clear();
}

QString LoadingOverlay::shownText() const
{
    return m_label->text();
}

bool LoadingOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

bool LoadingOverlay::event(QEvent *event)
{
    // Taking the shortcut check keeps the page's shortcuts from firing behind the overlay.
    if (event->type() == QEvent::ShortcutOverride || isInput(event->type())) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void LoadingOverlay::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    if (event->type() == QEvent::FontChange && layout()) {
        // The page's text size follows the window; the spinner and its room follow the text.
        m_gap->changeSize(0, spinnerSize() * 3 / 2, QSizePolicy::Minimum, QSizePolicy::Fixed);
        // A layout does not notice a changed spacer by itself; without this the text would keep
        // its old place.
        layout()->invalidate();
    }
    QWidget::changeEvent(event);
}

void LoadingOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackdrop);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF spinner = spinnerRect();
    // Rotation turns about the painter's origin, so the origin moves to the spinner's centre and
    // the icon is drawn around it.
    painter.translate(spinner.center());
    painter.rotate(m_spin->currentValue().toDouble());
    m_spinner.render(&painter, spinner.translated(-spinner.center()));
}

bool LoadingOverlay::focusNextPrevChild(bool)
{
    // Reporting the step as done without moving the focus keeps Tab from reaching the page behind.
    return true;
}

void LoadingOverlay::retranslate()
{
    m_label->setText(text::text(m_key));
    setAccessibleName(m_label->text());
}

int LoadingOverlay::spinnerSize() const
{
    return fontInfo().pixelSize() * 3;
}

QRect LoadingOverlay::spinnerRect() const
{
    const int size = spinnerSize();
    // With the label's top at 200 and a size of 48, the bottom is 176 and the square starts at
    // 128, half a spinner above the text. Without a visible label it ends one text height above
    // the middle.
    const int bottom = m_label->isVisible() ? m_label->geometry().top() - size / 2
                                            : height() / 2 - fontInfo().pixelSize();
    return { width() / 2 - size / 2, bottom - size, size, size };
}

} // namespace ui
