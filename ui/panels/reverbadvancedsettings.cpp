#include "ui/panels/reverbadvancedsettings.h"

#include "model/params/fieldcatalogue.h"
#include "ui/panels/headinglabel.h"
#include "ui/panels/panelbuilder.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

namespace ui {

namespace {

PanelRow damping(QString path)
{
    return PanelRow::frequency(
        QStringLiteral("eff.revHDamping"), std::move(path), FreqSlider::Look::Lpf);
}

// The reflection levels' sliders stop where the level's range ends, the value equal to the slider.
PanelRow reflectionLevel(const char *key, const char *path)
{
    PanelRow row = PanelRow::level(QLatin1String(key), QLatin1String(path));
    if (const auto limits = model::fieldLimits(std::string(path) + ".num"))
        row.maximum = limits->maximum;
    return row;
}

// The early or the late reflections: their level, damping and delay.
std::vector<PanelRow> reflectionRows(const char *levelKey, const char *levelPath,
    const char *dampingPath, const char *delayKey, const char *delayPath)
{
    return { reflectionLevel(levelKey, levelPath), damping(QLatin1String(dampingPath)),
        PanelRow::named(QLatin1String(delayKey), QLatin1String(delayPath), QStringLiteral("ms")) };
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
            reflectionRows("eff.revRefVol", "effect.revRefVol", "effect.revRefHDamping",
                "eff.revRefDelay", "effect.revRefDelay")),
        1);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    reflections->addWidget(divider);
    reflections->addLayout(
        group("eff.revLate",
            reflectionRows("eff.revLateVol", "effect.revLateVol", "effect.revLateHDamping",
                "eff.revLateDelay", "effect.revLateDelay")),
        1);

    // The lower group fills two columns row by row, as the panel's settings do.
    auto *lower = new QGridLayout;
    const std::vector<PanelRow> lowerRows = {
        PanelRow::named(QStringLiteral("eff.revSpace"), QStringLiteral("effect.revSpace")),
        PanelRow::named(QStringLiteral("eff.revDensity"), QStringLiteral("effect.revDensity"),
            QStringLiteral("%")),
        damping(QStringLiteral("effect.revHDamping")),
    };
    for (std::size_t i = 0; i < lowerRows.size(); ++i)
        lower->addWidget(m_builder->build(lowerRows[i]), int(i / 2), int(i % 2));
    lower->setColumnStretch(0, 1);
    lower->setColumnStretch(1, 1);

    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);

    auto *page = new QVBoxLayout(this);
    page->addLayout(reflections);
    page->addWidget(separator);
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
