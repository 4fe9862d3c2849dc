/*
 * Fills a combo box with filter slope names and passes on the index a user picks, while indexes
 * set by the owner go in silently.
 */
#include "ui/panels/slopedropdown.h"

#include <QPalette>
#include <QSignalBlocker>

namespace ui {

SlopeDropDown::SlopeDropDown(const QStringList &captions, QWidget *parent)
    : NamedComboBox(parent)
{
    addItems(captions);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Unlike currentIndexChanged, activated also fires when the user picks the entry already
    // shown.
    connect(this, &QComboBox::activated, this, &SlopeDropDown::indexChange);
}

QStringList SlopeDropDown::twoWay()
{
    return { QStringLiteral("ButterWorth 12dB"), QStringLiteral("ButterWorth 24dB") };
}

QStringList SlopeDropDown::fiveWay()
{
    return { QStringLiteral("LinkWitz 48dB"), QStringLiteral("LinkWitz 24dB"),
        QStringLiteral("ButterWorth 12dB"), QStringLiteral("Bessel 24dB"),
        QStringLiteral("Bessel 12dB") };
}

void SlopeDropDown::showIndex(int index)
{
    const QSignalBlocker quiet(this);
    // With five entries 0 to 4 are shown; 5 or -2 clears the selection.
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

void SlopeDropDown::setAccentColor(const QColor &color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Highlight, color);
    setPalette(colours);
}

} // namespace ui
