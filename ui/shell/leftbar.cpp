/*
 * Builds the left bar's column and derives its captions, colours and sizes from a little stored
 * state. Clicks leave as signals, while the volumes work on the trees given to the constructor.
 * Changes of language, link or offline file are stored first and then end in retranslate(); the
 * offline switch goes through setLinked() so that the colour follows too. Resizes and layout
 * requests end in levelCaptions(), which gives the volume columns one caption height.
 */
#include "ui/shell/leftbar.h"

#include "ui/controls/clickonly.h"
#include "ui/controls/volumeslider.h"
#include "ui/shell/mastervolume.h"
#include "ui/text/text.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

// In the first row music.maxVol limits system.mscVol. The constructor indexes this table by the
// size of m_volumes, so both need the same length, and the row order is the position volume()
// takes.
constexpr MasterVolume::Fields kVolumes[] = {
    { "app.vol_msc", "system.mscVol", "system.mscMute", "music.maxVol" },
    { "app.vol_mic", "system.micVol", "system.micMute", "mic1.maxVol" },
    { "app.vol_eff", "system.effVol", "system.effMute", "effect.maxVol" },
};

const QColor kLinkedGreen(0x1c, 0xc0, 0x58);
const QString kLogo = QStringLiteral(":/icons/logo.svg");

} // namespace

LeftBar::LeftBar(device::SessionTrees &trees, QWidget *parent)
    : QWidget(parent)
    , m_language(new QPushButton(this))
    , m_logo(new QLabel(this))
    , m_connect(new QPushButton(this))
    , m_processors(new QPushButton(this))
{
    setObjectName(QStringLiteral("left-bar"));
    auto *layout = new QVBoxLayout(this);
    m_language->setObjectName(QStringLiteral("language"));
    m_language->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_language);

    m_volumeRow = new QHBoxLayout;
    m_volumeRow->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < m_volumes.size(); ++i) {
        m_volumes[i] = new MasterVolume(trees, kVolumes[i], this);
        // The columns are narrow: a caption takes two lines rather than going below the
        // smallest text size.
        m_volumes[i]->slider()->setLabelMayBreak(true);
        m_volumeRow->addWidget(m_volumes[i], 1);
    }
    // Only this row has a stretch, so the spare height goes to the sliders.
    layout->addLayout(m_volumeRow, 1);

    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_logo);

    m_processors->setObjectName(QStringLiteral("processors"));
    ClickOnly::apply(m_processors);
    layout->addWidget(m_processors);

    m_connect->setObjectName(QStringLiteral("connect"));
    ClickOnly::apply(m_connect);
    layout->addWidget(m_connect);

    connect(m_language, &QPushButton::clicked, this, &LeftBar::languageToggleRequested);
    connect(m_connect, &QPushButton::clicked, this, &LeftBar::connectRequested);
    connect(m_processors, &QPushButton::clicked, this, &LeftBar::processorsRequested);
    m_connect->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_connect, &QWidget::customContextMenuRequested, this, &LeftBar::showConnectMenu);
    retranslate();
}

void LeftBar::showConnectMenu(const QPoint &at)
{
    if (m_offeredNetAddress.isEmpty())
        return;
    // Opened without a nested event loop; gone once closed.
    auto *menu = new QMenu(m_connect);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The address is put into the caption as the menu opens; the signal carries none, so its
    // receiver has to know the address itself.
    QAction *network = menu->addAction(
        text::text(u"connect.overNetwork", { { QStringLiteral("address"), m_offeredNetAddress } }));
    connect(network, &QAction::triggered, this, &LeftBar::offeredNetworkRequested);
    menu->popup(m_connect->mapToGlobal(at));
}

void LeftBar::setLanguage(const QString &language)
{
    m_languageCode = language;
    retranslate();
}

void LeftBar::setLinked(bool linked)
{
    m_linked = linked;
    // Starting from the bar's own palette drops the green of an earlier link. An offline file
    // keeps the plain look even while m_linked is true.
    QPalette look = palette();
    if (linked && !m_offlineFile) {
        look.setColor(QPalette::Button, kLinkedGreen);
        look.setColor(QPalette::ButtonText, Qt::white);
    }
    m_connect->setPalette(look);
    retranslate();
}

void LeftBar::setOfflineFile(bool offline)
{
    if (m_offlineFile == offline)
        return;
    m_offlineFile = offline;
    m_connect->setEnabled(!offline);
    // Colour and caption depend on both flags, so the stored link state is applied again: going
    // offline while linked drops the green, and leaving offline brings it back.
    setLinked(m_linked);
}

void LeftBar::applyScale(int base)
{
    // With base 12 the margins are 6, the spacing 12, the gap between volume columns 4 and the
    // buttons at least 24 high.
    layout()->setContentsMargins(base / 2, base / 2, base / 2, base / 2);
    layout()->setSpacing(base);
    // Close columns leave the captions their room.
    m_volumeRow->setSpacing(std::max(2, base / 3));
    m_language->setMinimumHeight(base * 2);
    m_connect->setMinimumHeight(base * 2);
    m_processors->setMinimumHeight(base * 2);
    if (QFile::exists(kLogo)) {
        const QIcon logo(kLogo);
        // The width less the side margins: a bar 118 wide at base 12 gives a 106 by 53 logo. The
        // bar needs its new width before this call.
        const int side = std::max(1, width() - base);
        m_logo->setPixmap(logo.pixmap(QSize(side, side / 2)));
    }
}

void LeftBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

bool LeftBar::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
        levelCaptions();
    return handled;
}

void LeftBar::levelCaptions()
{
    // Two passes, starting again from 1 on each call: captions of 1, 2 and 1 lines give every
    // column room for 2.
    int lines = 1;
    for (const MasterVolume *volume : m_volumes)
        lines = std::max(lines, volume->slider()->labelLineCount());
    for (MasterVolume *volume : m_volumes)
        volume->slider()->setLabelLines(lines);
}

void LeftBar::retranslate()
{
    // Fixed captions: each language is named in its own script.
    m_language->setText(
        m_languageCode == QLatin1String("zh") ? QStringLiteral("English") : QStringLiteral("中文"));
    m_language->setAccessibleName(m_language->text());
    m_connect->setText(text::text(m_offlineFile ? u"connect.offlineFile"
            : m_linked                          ? u"connected"
                                                : u"disconnected"));
    m_connect->setAccessibleName(m_connect->text());
    m_processors->setText(text::text(u"fleet.title"));
    m_processors->setAccessibleName(m_processors->text());
    // The same file test as in applyScale(), so the label shows either this text or the picture.
    if (!QFile::exists(kLogo))
        m_logo->setText(QStringLiteral("MZ350"));
}

} // namespace ui
