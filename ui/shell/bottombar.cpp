/*
 * Ties a row of buttons and selectors to two sources of state: the hosting panel for bypass, reset
 * and edit history, and the device service for the sing mode and the sub control mode. A click
 * writes to one of them, and refresh() reads the state back into the widgets, so the bar keeps no
 * copy of its own. The service's signals lead to refresh() too, while history changes arrive
 * through a listener handed to the host. Without a host the left group stays hidden, its buttons
 * are not connected and no key filter is installed.
 */
#include "ui/shell/bottombar.h"

#include "device/session/deviceservice.h"
#include "ui/controls/clickonly.h"
#include "ui/controls/selector.h"
#include "ui/controls/shortcuthint.h"
#include "ui/panels/bottombarhost.h"
#include "ui/text/text.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QStyle>

#include <optional>
#include <utility>

namespace ui {

namespace {

const QColor kBypassRed(0xe0, 0x20, 0x20);

QPushButton *clickOnlyButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    ClickOnly::apply(button);
    return button;
}

Selector *twoWayChoice(const char *first, const char *second, QWidget *parent)
{
    auto *choice = new Selector(Selector::Look::Bold, Qt::Horizontal, parent);
    choice->addItem(QString::fromLatin1(first));
    choice->addItem(QString::fromLatin1(second));
    return choice;
}

// The style's own arrow stands in for a missing picture; it is only asked for then, as loading
// it costs more than the whole bar.
QIcon iconOr(const QString &resource, const QStyle &style, QStyle::StandardPixmap fallback)
{
    return QFile::exists(resource) ? QIcon(resource) : style.standardIcon(fallback);
}

// The arrow pictures come in one dark ink that vanishes on the dark look: they are drawn in the
// button's text colour instead, and faint while there is nothing to undo or redo. Every tab
// switch makes a new bar, so the drawn pictures are kept in Qt's pixmap cache; the picture
// itself is only read when one is missing.
QIcon inkedArrow(const QString &resource, const QStyle &style, QStyle::StandardPixmap fallback,
    const QColor &ink)
{
    // The key holds what changes the drawn result: picture, style, pixel ratio and colour with its
    // alpha. Normal and Active share one ink and so one key; the faint Disabled ink gets its own.
    constexpr int kSide = 48;
    QColor faint = ink;
    faint.setAlphaF(0.3F);
    const QString keyStart = QStringLiteral("mz350.bottombar.arrow:") + resource + QLatin1Char(':')
        + style.name() + QLatin1Char(':') + QString::number(qGuiApp->devicePixelRatio())
        + QLatin1Char(':');
    std::optional<QIcon> source;
    QIcon icon;
    for (const auto &[mode, colour] : { std::pair { QIcon::Normal, ink },
             std::pair { QIcon::Active, ink }, std::pair { QIcon::Disabled, faint } }) {
        const QString key = keyStart + QString::number(colour.rgba64(), 16);
        QPixmap picture;
        if (!QPixmapCache::find(key, &picture)) {
            if (!source)
                source = iconOr(resource, style, fallback);
            picture = source->pixmap(kSide, kSide);
            QPainter tint(&picture);
            // SourceIn keeps the picture's shape and takes the colour from the fill, multiplying
            // the alphas: an edge pixel of alpha 0.5 ends at 0.15 in the faint ink. The painter is
            // ended before the pixmap is handed to the cache.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(picture.rect(), colour);
            tint.end();
            QPixmapCache::insert(key, picture);
        }
        icon.addPixmap(picture, mode);
    }
    return icon;
}

} // namespace

// The initialisers rely on the members' declaration order: m_left is declared before the four
// buttons that take it as parent.
BottomBar::BottomBar(device::DeviceService &service, BottomBarHost *host, QWidget *parent)
    : QWidget(parent)
    , m_service(&service)
    , m_host(host)
    , m_left(new QWidget(this))
    , m_bypass(clickOnlyButton(m_left))
    , m_reset(clickOnlyButton(m_left))
    , m_undo(clickOnlyButton(m_left))
    , m_redo(clickOnlyButton(m_left))
    , m_copyMode(clickOnlyButton(this))
    , m_singDance(twoWayChoice("sing", "dance", this))
    , m_manualAuto(twoWayChoice("manual", "auto", this))
{
    setObjectName(QStringLiteral("bottom-bar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *left = new QHBoxLayout(m_left);
    left->setContentsMargins(0, 0, 0, 0);
    // Fixed words in both languages.
    m_bypass->setText(QStringLiteral("Bypass"));
    // A two-state button: readers call it a toggle and say whether it is on.
    m_bypass->setCheckable(true);
    m_reset->setText(QStringLiteral("Reset"));
    inkArrows();
    for (QPushButton *button : { m_bypass, m_reset, m_undo, m_redo })
        left->addWidget(button);
    layout->addWidget(m_left);
    m_left->setVisible(host != nullptr);
    layout->addStretch(1);
    layout->addWidget(m_copyMode);
    layout->addWidget(m_singDance);
    layout->addWidget(m_manualAuto);

    if (host) {
        // Qt has already flipped the button's checked state when clicked arrives. refresh() sets
        // it again from the host, so the button shows what the host holds even if that did not
        // change.
        connect(m_bypass, &QPushButton::clicked, this, [this] {
            m_host->setBypass(!m_host->isBypass());
            refresh();
        });
        // The confirmation is looked up at the click, so one given after construction still takes
        // effect.
        connect(m_reset, &QPushButton::clicked, this, [this] {
            if (m_confirmReset)
                QCoro::connect(resetAfterAsking(), this, [] {});
            else
                m_host->resetFrequencies();
        });
        connect(m_undo, &QPushButton::clicked, this, [this] { m_host->undo(); });
        connect(m_redo, &QPushButton::clicked, this, [this] { m_host->redo(); });
        // The host may go before the bar (siblings on a page) or after it: the listener checks.
        m_host->setHistoryListener([bar = QPointer<BottomBar>(this)] {
            if (bar)
                bar->showHistory();
        });
        showHistory();
        // Ctrl+Z and Ctrl+Y belong to the panel's history wherever the focus is in the window,
        // a text field's own undo included.
        QCoreApplication::instance()->installEventFilter(this);
    }
    connect(m_copyMode, &QPushButton::clicked, this, &BottomBar::copyModeRequested);
    connect(m_singDance, &Selector::selectedIndexChanged, this, [this](int mode) {
        if (m_service)
            m_service->setSingMode(mode);
    });
    connect(m_manualAuto, &Selector::selectedIndexChanged, this, [this](int mode) {
        if (m_service)
            m_service->trees().setSubControlMode(mode);
    });
    connect(&service, &device::DeviceService::deviceInfoChanged, this, &BottomBar::refresh);
    connect(&service, &device::DeviceService::singModeChanged, this, &BottomBar::refresh);
    connect(&service, &device::DeviceService::subControlModeChanged, this, &BottomBar::refresh);
    retranslate();
    refresh();
}

// Sizes follow from one base length in whole pixels: a base of 16 gives margins of 8, a spacing of
// 16, buttons at least 32 high with icons of 24, and choices at least 80 by 32.
void BottomBar::applyScale(int base)
{
    layout()->setContentsMargins(base / 2, base / 2, base / 2, base / 2);
    layout()->setSpacing(base);
    for (QPushButton *button : { m_bypass, m_reset, m_undo, m_redo, m_copyMode }) {
        button->setMinimumHeight(base * 2);
        button->setIconSize(QSize(base * 3 / 2, base * 3 / 2));
    }
    for (Selector *choice : { m_singDance, m_manualAuto }) {
        for (int i = 0; i < choice->count(); ++i)
            choice->widgetAt(i)->setMinimumSize(base * 5, base * 2);
    }
}

// With no host the filter was never installed, and Qt ignores the removal.
BottomBar::~BottomBar()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool BottomBar::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the application object and so sees the events of other windows and pages
    // too. The type test comes first to drop most of them cheaply, and isWidgetType() must precede
    // the cast. A hidden bar leaves the keys alone, so a bar on a page out of view does not act on
    // its own host.
    const QEvent::Type type = event->type();
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !m_host || !isVisible()
        || !watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != window())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Ctrl must be the sole modifier, the keypad flag aside: Ctrl+Shift+Z passes through
    // untouched.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier
        || (key->key() != Qt::Key_Z && key->key() != Qt::Key_Y))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Claims the key from any shortcut; the key press itself acts.
        event->accept();
        return true;
    }
    // Returning true keeps the press from the focused widget, even when the host has nothing to
    // undo. Holding the key down calls the host again for each repeated press.
    if (key->key() == Qt::Key_Z)
        m_host->undo();
    else
        m_host->redo();
    return true;
}

void BottomBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::PaletteChange)
        inkArrows();
}

QString BottomBar::resetQuestion() const
{
    const BottomBarHost::ResetScope scope
        = m_host ? m_host->resetScope() : BottomBarHost::ResetScope {};
    return text::text(u"msg.reset_confirm",
        { { QStringLiteral("channel"), scope.channel },
            { QStringLiteral("count"), QString::number(scope.changed) },
            { QStringLiteral("bands"), QString::number(scope.bands) } });
}

// The question may stay open while the bar is destroyed or given another confirmation. The local
// copy keeps the callable alive across the wait, and self is tested before m_host because m_host
// is a member of the bar.
QCoro::Task<> BottomBar::resetAfterAsking()
{
    QPointer<BottomBar> self(this);
    const Confirmation confirm = m_confirmReset;
    const bool yes = co_await confirm(resetQuestion());
    if (self && yes && m_host)
        m_host->resetFrequencies();
}

// Needs a host: it is called just from the constructor's host branch and from the listener set
// there.
void BottomBar::showHistory()
{
    m_undo->setEnabled(m_host->canUndo());
    m_redo->setEnabled(m_host->canRedo());
}

void BottomBar::inkArrows()
{
    const QColor ink = palette().color(QPalette::ButtonText);
    m_undo->setIcon(
        inkedArrow(QStringLiteral(":/icons/undo.svg"), *style(), QStyle::SP_ArrowBack, ink));
    m_redo->setIcon(
        inkedArrow(QStringLiteral(":/icons/redo.svg"), *style(), QStyle::SP_ArrowForward, ink));
}

void BottomBar::refresh()
{
    if (!m_service)
        return;
    const int subControlMode = m_service->trees().subControlMode();
    // Mode 0 is manual; with another value Mode Copy and the sing/dance choice are hidden, yet the
    // choice's index is still kept up to date.
    const bool manual = subControlMode == 0;
    m_copyMode->setVisible(manual);
    m_singDance->setVisible(manual);
    m_singDance->setSelectedIndex(m_service->singMode());
    m_manualAuto->setSelectedIndex(subControlMode);
    if (m_host) {
        // Starting from the bar's own palette each time is what takes the red away again once
        // bypass is off.
        QPalette look = palette();
        if (m_host->isBypass()) {
            look.setColor(QPalette::Button, kBypassRed);
            look.setColor(QPalette::ButtonText, Qt::white);
        }
        m_bypass->setPalette(look);
        // setChecked() does not emit clicked, so showing the state never calls setBypass() again.
        m_bypass->setChecked(m_host->isBypass());
    }
}

void BottomBar::retranslate()
{
    // Order matters here: the accessible name copies the text just set, and the undo and redo
    // tooltips further down are built from the accessible names.
    m_copyMode->setText(text::text(u"copyMode"));
    m_copyMode->setAccessibleName(m_copyMode->text());
    m_bypass->setAccessibleName(m_bypass->text());
    m_reset->setAccessibleName(m_reset->text());
    m_undo->setAccessibleName(text::text(u"a11y.undo"));
    m_redo->setAccessibleName(text::text(u"a11y.redo"));
    // The buttons answer the mouse only; their tooltips name the keys that do the same.
    m_bypass->setToolTip(withShortcut(m_bypass->text(), pagekeys::bypass()));
    m_reset->setToolTip(withShortcut(m_reset->text(), pagekeys::reset()));
    m_undo->setToolTip(withShortcut(m_undo->accessibleName(), pagekeys::undo()));
    m_redo->setToolTip(withShortcut(m_redo->accessibleName(), pagekeys::redo()));
    m_singDance->setToolTip(
        withShortcut(text::text(u"menu.edit.singDance"), pagekeys::singDance()));
    m_manualAuto->setToolTip(
        withShortcut(text::text(u"menu.edit.manualAuto"), pagekeys::manualAuto()));
}

void BottomBar::switchSingDance()
{
    // The family is chosen only while the sub control mode is manual, as on the bar.
    if (m_service && m_singDance->isVisibleTo(this))
        m_service->setSingMode(m_service->singMode() != 0 ? 0 : 1);
}

void BottomBar::switchManualAuto()
{
    // Writes to the service alone; the bar's widgets follow through refresh() when the service
    // signals the change. Mode 0 becomes 1, and a non-zero mode becomes 0.
    if (m_service)
        m_service->trees().setSubControlMode(m_service->trees().subControlMode() != 0 ? 0 : 1);
}

} // namespace ui
