/*
 * Shows a modal help dialog whose rows of advice depend on whether findings were passed in, and on
 * their type. Both public constructors delegate to one that picks the rows and then calls build(),
 * retranslate() and fitToWindow(). That order matters: the labels must exist before they get text,
 * and need their text before the height is measured. Rows keep text keys instead of finished
 * strings, so a language change can fill the same labels again.
 */
#include "ui/dialogs/troubleshootdialog.h"

#include "ui/base/textscale.h"
#include "ui/controls/svgpicture.h"
#include "ui/text/text.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

namespace {

// Percent of the window's width, and the least percent of its height. Over a 1000 x 600 window the
// plain dialog is 350 wide and at least 210 high, the one with findings 600 wide and at least 360
// high.
constexpr int kWindowsPercent = 35;
constexpr int kFindingsPercent = 60;

} // namespace

TroubleshootDialog::TroubleshootDialog(QWidget *parent)
    : TroubleshootDialog(parent, std::nullopt)
{ }

// The explicit optional selects the constructor below; a bare Findings would match this one again
// and make it delegate to itself.
TroubleshootDialog::TroubleshootDialog(QWidget *parent, Findings findings)
    : TroubleshootDialog(parent, std::optional<Findings>(std::move(findings)))
{ }

TroubleshootDialog::TroubleshootDialog(QWidget *parent, std::optional<Findings> findings)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_window(parent ? parent->window() : nullptr)
    , m_close(new QToolButton(this))
    , m_card(new QFrame(this))
    , m_logo(new SvgPicture(QStringLiteral(":/icons/logo.svg"), this))
    , m_familyLogo(new SvgPicture(QStringLiteral(":/icons/family-logo.svg"), this))
    , m_warning(new SvgPicture(QStringLiteral(":/icons/warning.svg"), this))
{
    setObjectName(QStringLiteral("troubleshoot"));
    setModal(true);

    m_close->setObjectName(QStringLiteral("close"));
    m_close->setText(QStringLiteral("×"));
    m_close->setAutoRaise(true);
    m_close->setCursor(Qt::PointingHandCursor);
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);

    m_percentOfWindow = findings ? kFindingsPercent : kWindowsPercent;
    std::vector<Row> rows;
    rows.push_back({ QStringLiteral("troubleshoot.msg1"), {}, {} });
    if (!findings) {
        rows.push_back({ QStringLiteral("troubleshoot.msg2"), {}, {} });
    } else {
        // Any type other than "net" gets the USB advice. With the opening and closing rows, net
        // gives four rows, or three without addresses; USB gives six either way.
        if (findings->type == QLatin1String("net")) {
            if (!findings->addresses.isEmpty())
                rows.push_back({ QStringLiteral("troubleshoot.netTried"), QStringLiteral("address"),
                    findings->addresses.join(QStringLiteral(", ")) });
            rows.push_back({ QStringLiteral("troubleshoot.netSteps"), {}, {} });
        } else {
            if (findings->usbIds.isEmpty())
                rows.push_back({ QStringLiteral("troubleshoot.usbNone"), {}, {} });
            else
                rows.push_back({ QStringLiteral("troubleshoot.usbFound"), QStringLiteral("ids"),
                    findings->usbIds.join(QStringLiteral(", ")) });
            rows.push_back({ QStringLiteral("troubleshoot.cable"), {}, {} });
            rows.push_back({ QStringLiteral("troubleshoot.udev"), {}, {} });
            rows.push_back({ QStringLiteral("troubleshoot.permission"), {}, {} });
        }
    }
    rows.push_back({ QStringLiteral("troubleshoot.msg3"), {}, {} });
    build(std::move(rows));

    retranslate();
    if (m_window)
        m_window->installEventFilter(this);
    fitToWindow();
}

// Must run only once, since it installs the layouts of the card and of the dialog. The pictures
// were created as children of the dialog; adding them to the card's layout makes them children of
// the card.
void TroubleshootDialog::build(std::vector<Row> rows)
{
    m_rows = std::move(rows);
    m_card->setObjectName(QStringLiteral("card"));
    auto *cardLayout = new QVBoxLayout(m_card);
    auto *logos = new QHBoxLayout;
    logos->addWidget(m_logo);
    logos->addStretch(1);
    logos->addWidget(m_familyLogo);
    cardLayout->addLayout(logos);
    cardLayout->addStretch(1);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        auto *label = new QLabel(m_card);
        // Kept for retranslate(), which writes through this pointer without a null check.
        m_rows[i].label = label;
        label->setObjectName(m_rows[i].key);
        label->setAlignment(Qt::AlignCenter);
        // The first row shares its line with the icon; the longer ones may wrap in a small window.
        label->setWordWrap(i > 0);
        if (i == 0) {
            auto *first = new QHBoxLayout;
            first->addStretch(1);
            first->addWidget(m_warning, 0, Qt::AlignVCenter);
            first->addWidget(label);
            first->addStretch(1);
            cardLayout->addLayout(first);
        } else {
            cardLayout->addWidget(label);
        }
    }
    cardLayout->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    header->addStretch(1);
    header->addWidget(m_close);
    layout->addLayout(header);
    layout->addWidget(m_card, 1);
}

bool TroubleshootDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Moves count too: the dialog is a window of its own and would otherwise stay behind when its
    // parent window is dragged.
    if (watched == m_window && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        fitToWindow();
    return QDialog::eventFilter(watched, event);
}

void TroubleshootDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TroubleshootDialog::showEvent(QShowEvent *event)
{
    // Qt sends this event just before the dialog appears, so it comes up already sized and
    // centred.
    fitToWindow();
    QDialog::showEvent(event);
}

void TroubleshootDialog::retranslate()
{
    m_close->setAccessibleName(text::text(u"a11y.close"));
    for (const Row &row : m_rows) {
        text::Placeholders values;
        // Only rows with a marker carry a value: two USB ids "a" and "b" were joined to "a, b",
        // which replaces the marker "ids" in the translated text. The value itself is not
        // translated.
        if (!row.marker.isEmpty())
            values.insert(row.marker, row.value);
        row.label->setText(text::text(row.key, values));
        row.label->setAccessibleName(row.label->text());
    }
}

void TroubleshootDialog::fitToWindow()
{
    // Without a parent, or once its window is destroyed, the dialog keeps the size and style it
    // has.
    if (!m_window)
        return;
    const QSize area = m_window->size();
    // Its smallest text stays readable in a tiny window.
    const int base = std::max(6, baseTextSize(area));

    m_logo->setPictureHeight(base * 2);
    m_familyLogo->setPictureHeight(base * 2);
    m_warning->setPictureHeight(base * 3 / 2);

    // The measurement at the end depends on the picture heights, margins and fonts, so all are set
    // before it. A base of 12 gives margins of 12 left, 4 top, 5 right and 12 bottom; the narrow
    // top and right keep the close button near its corner.
    layout()->setContentsMargins(base, base / 3, base / 3 + 1, base);
    layout()->setSpacing(base / 3);
    m_card->layout()->setContentsMargins(base, base, base, base);
    m_card->layout()->setSpacing(base / 2);
    // Fonts go through the style sheet too: a style sheet on the dialog would override setFont().
    setStyleSheet(
        QStringLiteral("QWidget { font-size: %1px; }"
                       "ui--TroubleshootDialog { background: #eeeeee; }"
                       "QFrame#card { background: #ffffff; border-radius: %2px; }"
                       "QFrame#card QLabel { color: #000000; }"
                       "QToolButton#close { color: #909399; border: none; font-size: %3px; }")
            .arg(base)
            .arg(base / 2)
            .arg(base * 3 / 2));

    // The smallest text does not shrink with the window: its rows, wrapped to the width, may
    // need more than the share of the height, up to the whole window.
    const int width = area.width() * m_percentOfWindow / 100;
    const int share = area.height() * m_percentOfWindow / 100;
    // Wrapped labels get taller as the dialog gets narrower, so the height is asked for at the
    // final width.
    const int wanted = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                     : layout()->totalMinimumSize().height();
    // Over a 400 x 200 window at 60 percent the share is 120: a wanted height of 90 becomes 120,
    // 150 stays, and 260 is cut to 200. The inner max keeps the upper bound from falling below the
    // lower one, which std::clamp requires.
    setFixedSize(width, std::clamp(wanted, share, std::max(share, area.height())));
    const QPoint centre = m_window->mapToGlobal(m_window->rect().center());
    // Needs the new size, as rect() supplies the half width and height taken off the window's
    // centre in global coordinates.
    move(centre - rect().center());
}

} // namespace ui
