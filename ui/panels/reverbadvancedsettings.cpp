#include "ui/panels/reverbadvancedsettings.h"

#include "ui/panels/headinglabel.h"
#include "ui/panels/panelbuilder.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ui {

namespace {

// A reflection level: its slider stops at 80, where the value still equals the slider.
PanelRow level(const char *key, const char *member)
{
    PanelRow row;
    row.kind = PanelRow::Kind::Level;
    row.labelKey = QString::fromLatin1(key);
    row.path = u"effect." + QString::fromLatin1(member);
    row.minimum = 0;
    row.maximum = 80;
    row.polarity = true;
    return row;
}

PanelRow damping(const char *member)
{
    PanelRow row;
    row.kind = PanelRow::Kind::Freq;
    row.labelKey = QStringLiteral("eff.revHDamping");
    row.path = u"effect." + QString::fromLatin1(member);
    row.freqLook = FreqSlider::Look::Lpf;
    row.minimum = 59900;
    row.maximum = 202000;
    return row;
}

PanelRow named(const char *key, const char *member, int minimum, int maximum, const char *unit)
{
    PanelRow row;
    row.labelKey = QString::fromLatin1(key);
    row.path = u"effect." + QString::fromLatin1(member);
    row.minimum = minimum;
    row.maximum = maximum;
    row.unit = QString::fromLatin1(unit);
    return row;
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
    reflections->addLayout(group("eff.revEarly",
                               { level("eff.revRefVol", "revRefVol"), damping("revRefHDamping"),
                                   named("eff.revRefDelay", "revRefDelay", 0, 250, "ms") }),
        1);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    reflections->addWidget(divider);
    reflections->addLayout(group("eff.revLate",
                               { level("eff.revLateVol", "revLateVol"), damping("revLateHDamping"),
                                   named("eff.revLateDelay", "revLateDelay", 0, 250, "ms") }),
        1);

    // The lower group fills two columns row by row, as the panel's settings do.
    auto *lower = new QGridLayout;
    const std::vector<PanelRow> lowerRows = { named("eff.revSpace", "revSpace", 25, 75, ""),
        named("eff.revDensity", "revDensity", 1, 90, "%"), damping("revHDamping") };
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
