#include "ui/dialogs/shelldialog.h"

#include "ui/base/textscale.h"
#include "ui/text/text.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

constexpr int kBoxWidthInTextSizes = 58;
constexpr int kBoxHeightPercent = 70;
constexpr int kCentredWidePercent = 60;
constexpr int kCentredSmallPercent = 35;
// A content that asks for more than this share of the window's height scrolls or squeezes.
constexpr int kMaxHeightPercent = 92;
constexpr int kWideWidthPercent = 94;
constexpr int kWideHeightPercent = 90;
// The dimmed window around a whole-window box.
constexpr QColor kBackdrop { 0, 0, 0, 110 };
// The content of a dialog that cannot write while the link is down (as the page's panels).
constexpr qreal kOfflineOpacity = 0.45;

// A shade over the window's own widgets, below the dialog window; it takes no input of its own
// and is not announced (the modal dialog keeps the window's keys and clicks away anyway).
class Backdrop : public QWidget
{
public:
    explicit Backdrop(QWidget *window)
        : QWidget(window)
    {
        setObjectName(QStringLiteral("shellDialogBackdrop"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kBackdrop);
    }
};

} // namespace

ShellDialog::ShellDialog(QWidget *window, Frame frame, bool closeButton)
    : QDialog(window, Qt::Dialog | Qt::FramelessWindowHint)
    , m_window(window ? window->window() : nullptr)
    , m_frame(frame)
    , m_box(new QFrame(this))
    , m_boxLayout(new QVBoxLayout(m_box))
{
    setModal(true);
    if (m_frame == Frame::WindowBox && m_window)
        m_backdrop = new Backdrop(m_window);

    m_box->setObjectName(QStringLiteral("shellDialogBox"));
    m_box->setAutoFillBackground(true);
    m_box->setFrameShape(QFrame::StyledPanel);
    m_boxLayout->setContentsMargins(0, 0, 0, 0);
    m_boxLayout->setSpacing(0);
    if (closeButton) {
        m_close = new QToolButton(m_box);
        m_close->setObjectName(QStringLiteral("close"));
        m_close->setText(QStringLiteral("×"));
        m_close->setAccessibleName(text::text(u"a11y.close"));
        m_close->setToolTip(m_close->accessibleName());
        m_close->setAutoRaise(true);
        m_close->setCursor(Qt::PointingHandCursor);
        connect(m_close, &QToolButton::clicked, this, &ShellDialog::reject);
        auto *header = new QHBoxLayout;
        header->addStretch(1);
        header->addWidget(m_close);
        m_boxLayout->addLayout(header);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_box, 0, Qt::AlignCenter);

    if (m_window)
        m_window->installEventFilter(this);
    fitToWindow();
}

ShellDialog::~ShellDialog()
{
    // Later: whoever deletes the window's children may be doing so from a list that still
    // holds the shade.
    if (m_backdrop) {
        m_backdrop->hide();
        m_backdrop->deleteLater();
    }
}

// The former content is destroyed, and the box becomes the parent of the new one; null leaves the
// box without content. The size is fitted again because a Centred60 box takes its height from what
// it holds.
void ShellDialog::setContent(QWidget *content)
{
    if (m_content)
        delete m_content;
    m_content = content;
    if (content) {
        content->setParent(m_box);
        m_boxLayout->addWidget(content, 1);
    }
    fitToWindow();
}

void ShellDialog::setNameKey(const QString &key)
{
    // The key is kept so that changeEvent can read the name again in the new language.
    m_nameKey = key;
    setAccessibleName(text::text(key));
}

void ShellDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && !m_nameKey.isEmpty())
        setAccessibleName(text::text(m_nameKey));
    if (event->type() == QEvent::LanguageChange && m_close) {
        m_close->setAccessibleName(text::text(u"a11y.close"));
        m_close->setToolTip(m_close->accessibleName());
    }
    QDialog::changeEvent(event);
}

void ShellDialog::setClosable(bool closable)
{
    m_closable = closable;
    if (m_close)
        m_close->setEnabled(closable);
}

void ShellDialog::setContentLive(bool live)
{
    if (!m_content)
        return;
    m_content->setEnabled(live);
    if (live) {
        m_content->setGraphicsEffect(nullptr);
    } else if (!m_content->graphicsEffect()) {
        auto *faded = new QGraphicsOpacityEffect(m_content);
        faded->setOpacity(kOfflineOpacity);
        m_content->setGraphicsEffect(faded);
    }
}

// The close button and Escape both arrive here, so clearing m_closable blocks them. accept() is
// not held back.
void ShellDialog::reject()
{
    if (m_closable)
        QDialog::reject();
}

bool ShellDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        fitToWindow();
    // The event is passed on after the fit, so the window still handles its own resize or move.
    return QDialog::eventFilter(watched, event);
}

void ShellDialog::showEvent(QShowEvent *event)
{
    // The content may have changed its wishes since the last fit. The shade is raised on each
    // show, to cover widgets added to the window after it.
    fitToWindow();
    if (m_backdrop) {
        m_backdrop->raise();
        m_backdrop->show();
    }
    QDialog::showEvent(event);
}

void ShellDialog::hideEvent(QHideEvent *event)
{
    // Hiding follows accept, reject and a plain hide alike, so the shade does not outlast the
    // dialog on screen.
    if (m_backdrop)
        m_backdrop->hide();
    QDialog::hideEvent(event);
}

void ShellDialog::fitToWindow()
{
    const QSize area = m_window ? m_window->size() : kDesignWindowSize;
    const int base = ui::baseTextSize(area);
    QFont scaled = font();
    scaled.setPixelSize(base);
    setFont(scaled);
    if (m_close) {
        QFont cross = scaled;
        cross.setPixelSize(base * 3 / 2);
        m_close->setFont(cross);
    }
    // The content rescales its margins and fonts first, so the measure below sees them.
    if (base != m_baseTextSize) {
        m_baseTextSize = base;
        Q_EMIT baseTextSizeChanged(base);
    }

    QSize box;
    switch (m_frame) {
    case Frame::WindowBox:
        // The text of a small window keeps its smallest size, so the content may need more than
        // the box's share of the window's height: the box then grows, up to the whole height.
        box = QSize(std::min(area.width(), base * kBoxWidthInTextSizes),
            std::clamp(m_box->minimumSizeHint().height(), area.height() * kBoxHeightPercent / 100,
                area.height()));
        break;
    case Frame::Centred60: {
        const int width = area.width() * kCentredWidePercent / 100;
        const int wanted = m_box->layout()->heightForWidth(width) > 0
            ? m_box->layout()->heightForWidth(width)
            : m_box->sizeHint().height();
        box = QSize(width, std::min(wanted, area.height() * kMaxHeightPercent / 100));
        break;
    }
    case Frame::Centred35:
        box = QSize(
            area.width() * kCentredSmallPercent / 100, area.height() * kCentredSmallPercent / 100);
        break;
    case Frame::Wide:
        box = QSize(
            area.width() * kWideWidthPercent / 100, area.height() * kWideHeightPercent / 100);
        break;
    }
    m_box->setFixedSize(box);
    setFixedSize(box);
    if (m_backdrop)
        m_backdrop->setGeometry(m_window->rect());
    if (m_window) {
        const QPoint centre = m_window->mapToGlobal(m_window->rect().center());
        move(centre - rect().center());
    }
}

} // namespace ui
