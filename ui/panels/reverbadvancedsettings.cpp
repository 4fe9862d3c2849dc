#include "ui/panels/reverbadvancedsettings.h"

#include "ui/panels/headinglabel.h"
#include "ui/panels/panelbuilder.h"
#include "ui/panels/panellayout.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ui {

namespace {

PanelRow damping(const char *path)
{
    return { QLatin1String(path), rows::Freq(FreqSlider::Look::Lpf) };
}

// The early or the late reflections: their level, damping and delay. The reflection levels'
// sliders stop where the level's range ends, the value equal to the slider.
std::vector<PanelRow> reflectionRows(
    const char *levelPath, const char *dampingPath, const char *delayPath)
{
    return { { QLatin1String(levelPath), rows::Level::toFieldMaximum() }, damping(dampingPath),
        { QLatin1String(delayPath) } };
}

} // namespace

ReverbAdvancedSettings::ReverbAdvancedSettings(device::SessionTrees &trees, QWidget *parent)
    : QWidget(parent)
    , m_builder(new PanelBuilder(trees, this))
{
    setObjectName(QStringLiteral("reverb-advanced-settings"));
    const auto group = [this](const char *heading, const std::vector<PanelRow> &rows) {
        auto *column = new QVBoxLayout;
        column->addWidget(new HeadingLabel(QString::fromLatin1(heading), nullptr, this));
        for (const PanelRow &row : rows)
            column->addWidget(m_builder->build(row));
        return column;
    };

    auto *reflections = new QHBoxLayout;
    reflections->addLayout(
        group("eff.revEarly",
            reflectionRows("effect.revRefVol", "effect.revRefHDamping", "effect.revRefDelay")),
        1);
    reflections->addWidget(separator(Qt::Vertical, this));
    reflections->addLayout(
        group("eff.revLate",
            reflectionRows("effect.revLateVol", "effect.revLateHDamping", "effect.revLateDelay")),
        1);

    // The lower group fills two columns row by row, as the panel's settings do.
    QGridLayout *lower = twoColumns(*m_builder,
        { { QStringLiteral("effect.revSpace") }, { QStringLiteral("effect.revDensity") },
            damping("effect.revHDamping") });

    auto *page = new QVBoxLayout(this);
    page->addLayout(reflections);
    page->addWidget(separator(Qt::Horizontal, this));
    page->addLayout(lower);
    page->addStretch(1);
}

void ReverbAdvancedSettings::setAccentColor(const QColor &color)
{
    m_builder->setAccentColor(color);
}

void ReverbAdvancedSettings::refresh()
{
    m_builder->refresh();
}

} // namespace ui
