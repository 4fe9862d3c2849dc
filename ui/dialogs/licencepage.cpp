/*
 * Covers a page with a scrollable text view and a Back button and keeps the keyboard inside them
 * while shown. The constructor builds the panel hidden and load() fills it; showing it is left to
 * the caller. showEvent() notes which widget had the focus, and goBack(), reached from the button
 * or Escape, hands the focus back, emits closed() and schedules the deletion. An event filter on
 * the parent calls fitToPage() whenever the page is resized.
 */
#include "ui/dialogs/licencepage.h"

#include "ui/base/textscale.h"
#include "ui/text/fixedcaptions.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace ui {

LicencePage::LicencePage(QWidget *page)
    : QWidget(page)
    , m_view(new QTextBrowser(this))
    , m_back(new QPushButton(text::caption::kBack.toString(), this))
{
    setObjectName(QStringLiteral("licence-page"));
    // Without this attribute a plain QWidget subclass does not paint the background its style
    // sheet gives it.
    setAttribute(Qt::WA_StyledBackground);
    // An explicit hide keeps the panel from appearing along with its page when the page is first
    // shown.
    hide();

    m_view->setObjectName(QStringLiteral("notices"));
    m_view->setAccessibleName(QStringLiteral("Licence notices"));
    m_view->setFrameShape(QFrame::NoFrame);
    // The notices name web addresses; nothing here is followed.
    m_view->setOpenLinks(false);
    // Keys scroll and select; Tab leaves the text instead of walking its links.
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_back->setObjectName(QStringLiteral("back"));
    m_back->setAccessibleName(m_back->text());
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setAutoDefault(false);
    connect(m_back, &QPushButton::clicked, this, &LicencePage::goBack);

    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    header->addStretch(1);
    header->addWidget(m_back);
    layout->addLayout(header);
    layout->addWidget(m_view, 1);

    if (page)
        page->installEventFilter(this);
    fitToPage();
}

bool LicencePage::load(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_view->setHtml(QString::fromUtf8(file.readAll()));
    fitToPage();
    return true;
}

void LicencePage::goBack()
{
    hide();
    if (m_previousFocus)
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    Q_EMIT closed();
    // Deleted later, not here: the call may come from the Back button's own click, which is still
    // being delivered.
    deleteLater();
}

void LicencePage::showEvent(QShowEvent *event)
{
    QWidget *focused = QApplication::focusWidget();
    // A focus already inside the panel is not noted, so a second show cannot make Back return the
    // keyboard to the panel itself.
    if (focused && !isAncestorOf(focused))
        m_previousFocus = focused;
    m_view->setFocus(Qt::OtherFocusReason);
    QWidget::showEvent(event);
}

void LicencePage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        goBack();
        return;
    }
    QWidget::keyPressEvent(event);
}

// With two stops the direction does not matter: Back leads to the text, anything else to Back.
bool LicencePage::focusNextPrevChild(bool)
{
    // The page's controls lie hidden beneath; the focus stays on what can be seen.
    (m_back->hasFocus() ? static_cast<QWidget *>(m_view) : m_back)->setFocus(Qt::TabFocusReason);
    return true;
}

bool LicencePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitToPage();
    return QWidget::eventFilter(watched, event);
}

void LicencePage::fitToPage()
{
    QWidget *page = parentWidget();
    if (!page)
        return;
    setGeometry(page->rect());
    raise();
    // With a base of 16 the margins are 16, 8, 16 and 16, the spacing 8, the button at least 96
    // wide, its radius 4 and its padding 5 by 16 (16 / 3 rounds down).
    const int base = baseTextSize(page->size());
    layout()->setContentsMargins(base, base / 2, base, base);
    layout()->setSpacing(base / 2);
    m_back->setMinimumWidth(base * 6);
    setStyleSheet(QStringLiteral("ui--LicencePage { background: #2f2f2f; }"
                                 "QTextBrowser { background: #2f2f2f; color: #ffffff;"
                                 " font-size: %1px; }"
                                 "QPushButton#back { font-size: %1px; color: #ffffff;"
                                 " background: #4a4a4a; border: 1px solid #8c8c8c;"
                                 " border-radius: %2px; padding: %3px %4px; }"
                                 "QPushButton#back:hover { background: #5a5a5a; }")
                      .arg(base)
                      .arg(base / 4)
                      .arg(base / 3)
                      .arg(base));
}

} // namespace ui
