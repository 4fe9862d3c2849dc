/*
 * Binds a curve view and a bar panel to the same band objects in one section of the device tree.
 * The handlers count on the view having changed the band in place: they refresh the other view and
 * write the band's field by its path. Filter frequencies arrive as plain numbers and are set by
 * path instead. Since the views hold raw pointers into the tree, rebind() has to run again
 * whenever the service reports new device information.
 */
#include "ui/panels/channeleqeditor.h"

#include "device/session/deviceservice.h"
#include "model/params/paramfield.h"

#include <QSplitter>
#include <QVBoxLayout>

namespace ui {

namespace {

std::optional<EqCurveView::FilterInput> filterOf(
    device::DeviceService &service, const std::string &frequencyPath, const std::string &slopePath)
{
    // The frequency field decides whether the filter exists at all. A missing slope field is no
    // obstacle: the filter then keeps the default slope of FilterInput.
    if (!service.info().field(frequencyPath))
        return std::nullopt;
    EqCurveView::FilterInput filter;
    filter.frequency = service.fieldValue(frequencyPath);
    if (service.info().field(slopePath))
        filter.slope = service.fieldValue(slopePath);
    return filter;
}

} // namespace

ChannelEqEditor::ChannelEqEditor(
    EqPageServices &services, device::DeviceService &service, std::string section, QWidget *parent)
    : QWidget(parent)
    , m_service(&service)
    , m_section(std::move(section))
    , m_curve(new EqCurveView(services, this))
    , m_panel(new EqPanel(services, this))
{
    // The user shares the height between curve and bars; the curve starts with the larger part.
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_curve);
    splitter->addWidget(m_panel);
    splitter->setChildrenCollapsible(false);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    m_curve->setMinimumHeight(160);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    m_curve->setIsSub(m_section == "subwoofer");

    connect(m_curve, &EqCurveView::eqChange, this, [this](int position, model::EqBand *) {
        m_panel->checkChanges();
        writeBand(position);
    });
    connect(m_panel, &EqPanel::eqChange, this, [this](int position, model::EqBand *) {
        m_curve->update();
        writeBand(position);
    });
    connect(m_curve, &EqCurveView::indexChange, m_panel, &EqPanel::setEqIndex);
    connect(m_panel, &EqPanel::eqIndexChange, m_curve, &EqCurveView::setIndex);
    connect(m_curve, &EqCurveView::hpfFreqChange, this,
        [this](int frequency) { writeFilter("hpfFreq", frequency); });
    connect(m_curve, &EqCurveView::lpfFreqChange, this,
        [this](int frequency) { writeFilter("lpfFreq", frequency); });
    connect(&service, &device::DeviceService::deviceInfoChanged, this, &ChannelEqEditor::rebind);
    // Mode 1 turns auto EQ on in the curve and any other mode turns it off. The starting state
    // comes from rebind(), which asks the service.
    connect(&service, &device::DeviceService::subControlModeChanged, this,
        [this](int mode) { m_curve->setIsAutoEq(mode == 1); });
    rebind();
}

bool ChannelEqEditor::hasField(const std::string &member) const
{
    return m_service && m_service->info().field(fieldPath(member)) != nullptr;
}

void ChannelEqEditor::rebind()
{
    if (!m_service)
        return;
    std::vector<model::EqBand *> bands;
    // Bands are numbered from 0 without gaps, and the first path that yields no EqField ends the
    // list: with eq.0 to eq.4 present, the probe of eq.5 stops the loop at five bands.
    for (size_t position = 0;; ++position) {
        const auto field = m_service->info().fieldAs<model::EqField>(
            fieldPath("eq." + std::to_string(position)));
        if (!field)
            break;
        // Points into the field held by the tree, so it is valid only while the tree keeps that
        // field.
        bands.push_back(&field->value);
    }
    m_curve->setHighPass(filterOf(*m_service, fieldPath("hpfFreq"), fieldPath("hpfSlope")));
    m_curve->setLowPass(filterOf(*m_service, fieldPath("lpfFreq"), fieldPath("lpfSlope")));
    m_curve->setInfoList(bands);
    m_panel->setEqInfoList(bands);
    m_curve->setIsAutoEq(m_service->isAutoEq());
}

void ChannelEqEditor::writeBand(int position)
{
    if (m_service)
        m_service->writeField(fieldPath("eq." + std::to_string(position)));
}

void ChannelEqEditor::writeFilter(const char *member, int frequency)
{
    // A frequency for a filter this section lacks is dropped.
    if (!m_service || !hasField(member))
        return;
    m_service->setFieldValue(fieldPath(member), frequency);
}

} // namespace ui
