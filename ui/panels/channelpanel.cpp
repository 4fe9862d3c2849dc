/*
 * Ties one channel's equalizer curve, bars and built controls to a section of the device service's
 * parameter tree. The curve and the bars work on pointers to the bands inside that tree, so a band
 * edit lands in the tree, is recorded in the history and goes out through the service. A replaced
 * tree rebinds the bands and, when its undoable fields differ, starts a new history. Undo, redo
 * and reset can change many values at once, so they send the section's write list through
 * updateFrequencies.
 */
#include "ui/panels/channelpanel.h"

#include "device/session/deviceservice.h"
#include "device/session/sessiontrees.h"
#include "model/compare/setcompare.h"
#include "model/params/fieldcatalogue.h"
#include "model/params/fieldcopy.h"
#include "model/params/parametertree.h"
#include "ui/controls/freqslider.h"
#include "ui/controls/inputdisabler.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqhistory.h"
#include "ui/eq/eqpageservices.h"
#include "ui/eq/eqpanel.h"
#include "ui/panels/panelbuilder.h"
#include "ui/text/text.h"

#include <algorithm>

namespace ui {

namespace {

// Matches on the shared tail: hpfFreq and lpfFreq both end in pfFreq, so one test covers both
// filters.
bool isFilterMember(const QString &member)
{
    return member.endsWith(u"pfFreq") || member.endsWith(u"pfType") || member.endsWith(u"pfSlope");
}

} // namespace

// Connects the views first, then takes over the kept history or starts one. A takeover only binds
// the bands and adds no record, so the undo steps stay as the earlier panel left them.
ChannelPanel::ChannelPanel(
    EqPageServices &services, device::DeviceService &service, Spec spec, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_service(&service)
    , m_spec(std::move(spec))
    , m_curve(new EqCurveView(services, this))
    , m_eqPanel(new EqPanel(services, this))
    , m_builder(new PanelBuilder(service.trees(), this))
    , m_historyFactory([](std::vector<model::FieldPtr> fields,
                           std::function<void()> updateFrequencies, QObject *context) {
        return createPanelHistory(std::move(fields), std::move(updateFrequencies), context);
    })
{
    const std::string section = m_spec.section.toStdString();
    m_curve->setIsSub(section == "subwoofer");
    m_curve->setDefaultEq(
        [section](int position) { return model::defaultBand(section, std::size_t(position)); });

    // The curve and the bars show the same bands, so an edit on one redraws the other. A null band
    // still redraws but stores and sends nothing.
    connect(m_curve, &EqCurveView::eqChange, this, [this](int position, model::EqBand *band) {
        m_eqPanel->checkChanges();
        if (band)
            handleEQChange(position, *band);
    });
    connect(m_eqPanel, &EqPanel::eqChange, this, [this](int position, model::EqBand *band) {
        m_curve->update();
        if (band)
            handleEQChange(position, *band);
    });
    connect(m_curve, &EqCurveView::indexChange, this, &ChannelPanel::setSelectedEqIndex);
    connect(m_eqPanel, &EqPanel::eqIndexChange, this, &ChannelPanel::setSelectedEqIndex);
    connect(m_curve, &EqCurveView::hpfFreqChange, this,
        [this](int frequency) { writeFilter(m_spec.hpfFilter + u"Freq", frequency); });
    connect(m_curve, &EqCurveView::lpfFreqChange, this,
        [this](int frequency) { writeFilter(m_spec.lpfFilter + u"Freq", frequency); });
    connect(m_builder, &PanelBuilder::edited, this, [this](const QString &path) {
        // Only the fields the history covers make a snapshot worth taking.
        const model::FieldPtr field
            = m_service ? m_service->info().field(path.toStdString()) : nullptr;
        if (field
            && std::find(m_historyFields.begin(), m_historyFields.end(), field)
                != m_historyFields.end())
            m_history->record();
    });

    device::SessionTrees &trees = service.trees();
    connect(&trees, &device::SessionTrees::treeReplaced, this, &ChannelPanel::showTree);
    connect(&trees, &device::SessionTrees::fieldChanged, this, &ChannelPanel::fieldChanged);
    connect(&trees, &device::SessionTrees::singModeChanged, this, &ChannelPanel::showLook);
    if (m_spec.followsAutoEq) {
        // Sub control mode 1 means auto EQ: the bars are locked and the curve is told. The current
        // state is set here first, since the signal only reports later changes.
        auto *disabler = new InputDisabler(m_eqPanel);
        disabler->setOn(service.isAutoEq());
        m_curve->setIsAutoEq(service.isAutoEq());
        connect(
            &trees, &device::SessionTrees::subControlModeChanged, this, [this, disabler](int mode) {
                disabler->setOn(mode == 1);
                m_curve->setIsAutoEq(mode == 1);
            });
    }
    if (takeKeptHistory()) {
        bindBands();
    } else {
        // showTree records into m_history, so the history has to exist before it runs.
        rebuildHistory();
        showTree();
    }
    showLook();
}

ChannelPanel::~ChannelPanel() = default;

// Follows m_spec, so after switchSpec to another band list the history is kept under another key.
std::string ChannelPanel::historyKey() const
{
    return fieldPath(m_spec.eqMember).toStdString();
}

bool ChannelPanel::takeKeptHistory()
{
    EqPageServices::KeptHistory kept = m_services.keptHistory(historyKey());
    // A history over other fields (the tree was replaced since) starts afresh. The panel
    // before may still be on its way out: what it bound is guarded and replaced here.
    if (!kept.history || kept.fields != undoableFields())
        return false;
    m_historyFields = std::move(kept.fields);
    m_history = std::move(kept.history);
    // The kept history still carries the sender of the panel that shared it; from here on an undo
    // sends and redraws through this panel.
    m_history->setSender(sendHistory(), postOnLoop(this));
    m_history->setChangedListener(m_historyListener);
    return true;
}

// The page services share the history, so it can outlive this panel. The guarded pointer turns a
// late send into a no-op.
std::function<void()> ChannelPanel::sendHistory()
{
    return [self = QPointer<ChannelPanel>(this)] {
        if (self)
            QCoro::connect(self->updateFrequencies(), self.data(), [] {});
    };
}

device::DeviceService *ChannelPanel::service() const
{
    return m_service;
}

// Null without a service, so callers check it. The node belongs to the active tree and is looked
// up for each use, not stored, because the tree can be replaced.
model::ParamNode *ChannelPanel::info() const
{
    return m_service ? m_service->info().section(m_spec.section.toStdString()) : nullptr;
}

QString ChannelPanel::fieldPath(const QString &member) const
{
    return m_spec.section + u'.' + member;
}

void ChannelPanel::setSelectedEqIndex(int index)
{
    m_selectedEqIndex = index;
    m_curve->setIndex(index);
    // A click on a bar only reports its position; the bars' own index and highlight change through
    // this call.
    if (m_eqPanel->eqIndex() != index)
        m_eqPanel->setEqIndex(index);
}

// The constructor has already set up a history, so the new factory's one replaces it at once, also
// in the page services, and gets a first record.
void ChannelPanel::setHistoryFactory(HistoryFactory factory)
{
    m_historyFactory = std::move(factory);
    m_historyFields.clear();
    rebuildHistory();
    m_history->record();
}

bool ChannelPanel::isBypass() const
{
    return m_service && m_service->fieldValue(m_spec.bypassPath.toStdString()) != 0;
}

void ChannelPanel::setBypass(bool bypassed)
{
    if (m_service)
        m_service->setFieldValue(m_spec.bypassPath.toStdString(), bypassed ? 1 : 0);
}

// Takes an edit from either view. Positions outside the bound bands are dropped, as is everything
// once the service is gone.
void ChannelPanel::handleEQChange(int position, const model::EqBand &band)
{
    if (position < 0 || std::size_t(position) >= m_bands.size() || !m_service)
        return;
    // The views normally pass the very band that lies in the tree, already changed; only a band
    // held elsewhere needs copying in.
    if (m_bands[std::size_t(position)] != &band)
        *m_bands[std::size_t(position)] = band;
    m_history->record();
    // Sends this one band, for example "music.eq.3" for position 3, not the whole section.
    m_service->writeField(
        fieldPath(m_spec.eqMember + u'.' + QString::number(position)).toStdString());
}

// Sends the section's write list. The panel and the service may both go while the write is
// awaited, hence the guarded pointers and the check of self before the last redraw.
QCoro::Task<> ChannelPanel::updateFrequencies()
{
    QPointer<ChannelPanel> self(this);
    QPointer<device::DeviceService> service = m_service;
    const model::ParamNode *section = info();
    if (!service || !section)
        co_return;
    redraw();
    // The coroutine keeps its own copy of the node, as the pointer into the tree may not last
    // through the wait.
    const model::ParamNode subtree = *section;
    const auto written = co_await service->modes().writeFieldList(
        subtree, m_spec.section.toStdString(), m_spec.writeSelection);
    Q_UNUSED(written) // a failed write leaves the values on screen, as a single write does
    if (!self)
        co_return;
    self->redraw();
    Q_EMIT self->frequenciesSent();
}

// Puts the defaults into the tree, records them as an undo step and sends the section. The backup
// gate, if set, is asked first and can call the reset off.
QCoro::Task<> ChannelPanel::resetAndSend()
{
    if (!m_service || !info())
        co_return;
    // The local copy keeps the gate callable through the wait even if the member is replaced
    // meanwhile.
    if (const BackupGate gate = m_backupGate) {
        QPointer<ChannelPanel> self(this);
        const bool goOn = co_await gate(QStringLiteral("reset"), std::nullopt);
        // Everything checked before the wait is checked again, since the panel, the service or the
        // section may have gone.
        if (!self || !goOn || !m_service || !info())
            co_return;
    }
    const std::string section = m_spec.section.toStdString();
    for (std::size_t position = 0; position < m_bands.size(); ++position) {
        // Assigns through the pointer, so the band stays the same object in the tree. A band
        // without a default keeps its value.
        if (const auto band = model::defaultBand(section, position))
            *m_bands[position] = *band;
    }
    model::ParameterTree &tree = m_service->info();
    for (const auto &[member, value] : m_spec.resetFilters) {
        if (auto *field = model::asValueField(tree.field(fieldPath(member).toStdString()).get()))
            field->value = value;
    }
    // The fields are still the same objects, so showTree keeps the history and records the reset
    // in it, which lets undo bring the old values back.
    showTree();
    co_await updateFrequencies();
}

// The history puts the older values into the tree, then calls the sender from sendHistory on a
// later turn of the loop.
void ChannelPanel::undo()
{
    m_history->undo();
}

void ChannelPanel::redo()
{
    m_history->redo();
}

bool ChannelPanel::canUndo() const
{
    return m_history && m_history->canUndo();
}

bool ChannelPanel::canRedo() const
{
    return m_history && m_history->canRedo();
}

// The panel keeps the listener too, so that a history built later gets it as well.
void ChannelPanel::setHistoryListener(std::function<void()> listener)
{
    m_historyListener = std::move(listener);
    if (m_history)
        m_history->setChangedListener(m_historyListener);
}

BottomBarHost::ResetScope ChannelPanel::resetScope() const
{
    ResetScope scope;
    const std::string section = m_spec.section.toStdString();
    scope.channel = QString::fromStdString(model::channelText(section, [](std::string_view key) {
        // A string_view need not end in a null character, so the length is passed along.
        return text::text(QString::fromUtf8(key.data(), qsizetype(key.size()))).toStdString();
    }));
    scope.bands = int(m_bands.size());
    for (std::size_t position = 0; position < m_bands.size(); ++position) {
        const auto band = model::defaultBand(section, position);
        // A band without a default is not counted as changed, just as the reset leaves it alone.
        if (band && !(*band == *m_bands[position]))
            ++scope.changed;
    }
    return scope;
}

// Starts the reset and returns at once; the work goes on in the coroutine.
void ChannelPanel::resetFrequencies()
{
    QCoro::connect(resetAndSend(), this, [] {});
}

// m_spec changes first because binding, the write list and the history key are all read from it.
// The new bypass path may hold another state, so that is announced last.
void ChannelPanel::switchSpec(Spec spec)
{
    m_spec = std::move(spec);
    bindBands();
    rebuildHistory();
    m_history->addRecord();
    Q_EMIT bypassChanged(isBypass());
}

// Runs for a replaced tree and after a reset. Only other field objects call for a new history, as
// the old one would write to fields no longer in use.
void ChannelPanel::showTree()
{
    if (!m_service)
        return;
    bindBands();
    if (undoableFields() != m_historyFields)
        rebuildHistory();
    m_history->record();
}

// Collects pointers to the band values inside the tree's fields. They hold only as long as those
// fields do, so this must run again after the tree is replaced.
void ChannelPanel::bindBands()
{
    m_bands.clear();
    const std::string prefix = fieldPath(m_spec.eqMember + u'.').toStdString();
    for (std::size_t position = 0;; ++position) {
        const auto field
            = m_service->info().fieldAs<model::EqField>(prefix + std::to_string(position));
        // Bands are numbered from 0 without gaps: with eq.0 to eq.6 present, the lookup of eq.7
        // fails and seven bands are bound.
        if (!field)
            break;
        m_bands.push_back(&field->value);
    }
    m_curve->setInfoList(m_bands);
    m_eqPanel->setEqInfoList(m_bands);
    // Keeps the selection within the new list: index 9 with seven bands becomes 6, and with no
    // bands it becomes 0.
    setSelectedEqIndex(std::min(m_selectedEqIndex, std::max(0, int(m_bands.size()) - 1)));
    showFilters();
    m_curve->setIsBypassed(isBypass());
}

// Hands the curve its two filters, each with frequency, slope and allowed range. A filter the
// section lacks is passed as nullopt.
void ChannelPanel::showFilters()
{
    const auto filter = [this](const QString &member,
                            std::pair<int, int> range) -> std::optional<EqCurveView::FilterInput> {
        const model::ParamNode *section = info();
        if (!m_service || !section || member.isEmpty())
            return std::nullopt;
        const model::ParameterTree &tree = m_service->info();
        if (!tree.field(fieldPath(member + u"Freq").toStdString()))
            return std::nullopt;
        EqCurveView::FilterInput input;
        input.frequency = m_service->fieldValue(fieldPath(member + u"Freq").toStdString());
        input.min = range.first;
        input.max = range.second;
        input.slope = m_service->fieldValue(fieldPath(member + u"Slope").toStdString());
        return input;
    };
    const auto rangeOf = [this](const QString &member) {
        const auto limits = model::fieldLimits(fieldPath(member + u"Freq").toStdString());
        return limits ? std::pair(int(limits->minimum), int(limits->maximum)) : std::pair(0, 0);
    };
    std::pair<int, int> hpfRange = rangeOf(m_spec.hpfFilter);
    std::pair<int, int> lpfRange = rangeOf(m_spec.lpfFilter);
    const model::ParamNode *section = info();
    // Coupled filters bound each other so that they cannot cross: with the high pass at 80 and the
    // low pass at 200, the high pass may go up to 200 and the low pass down to 80. Moving either
    // one brings a call back here through fieldChanged, which shifts the other's limit.
    if (m_spec.coupledFilters && section) {
        hpfRange.second = m_service->fieldValue(fieldPath(QStringLiteral("lpfFreq")).toStdString());
        lpfRange.first = m_service->fieldValue(fieldPath(QStringLiteral("hpfFreq")).toStdString());
        const auto limit = [this](const QString &member, std::pair<int, int> range) {
            // The cast gives null when the builder has no such slider, and then only the curve
            // gets the range.
            if (auto *slider = qobject_cast<FreqSlider *>(m_builder->control(fieldPath(member))))
                slider->setRange(range.first, range.second);
        };
        limit(QStringLiteral("hpfFreq"), hpfRange);
        limit(QStringLiteral("lpfFreq"), lpfRange);
    }
    m_curve->setHighPass(filter(m_spec.hpfFilter, hpfRange));
    m_curve->setLowPass(filter(m_spec.lpfFilter, lpfRange));
}

void ChannelPanel::showLook()
{
    const bool dance = m_service && m_service->singMode() != 0;
    // The look is shared by the page and read while drawing, so it is set before the repaints
    // below.
    m_services.setLook(dance ? EqLook::Dance : EqLook::Sing);
    m_builder->setAccentColor(accentColor(m_services.look()));
    m_eqPanel->checkChanges();
    m_curve->update();
}

// Shows the tree's values again in every view without rebinding; used before and after the write
// list is sent.
void ChannelPanel::redraw()
{
    showFilters();
    m_eqPanel->checkChanges();
    m_curve->update();
    m_builder->refresh();
}

void ChannelPanel::fieldChanged(const QString &path)
{
    // Tested before the section prefix, since the bypass path comes whole from the spec and need
    // not lie in this section.
    if (path == m_spec.bypassPath) {
        const bool bypassed = isBypass();
        m_curve->setIsBypassed(bypassed);
        Q_EMIT bypassChanged(bypassed);
        return;
    }
    // The dot keeps out sections that merely start alike. For "music.eq.3" the member left over is
    // "eq.3", which refreshes the bars and the curve.
    const QString prefix = m_spec.section + u'.';
    if (!path.startsWith(prefix))
        return;
    const QString member = path.mid(prefix.size());
    if (isFilterMember(member))
        showFilters();
    else if (member.startsWith(m_spec.eqMember + u'.')) {
        m_eqPanel->checkChanges();
        m_curve->update();
    }
}

// Handles a filter dragged on the curve. The value is stored before the record, so the snapshot
// holds the new frequency.
void ChannelPanel::writeFilter(const QString &member, int frequency)
{
    if (!m_service || !m_service->info().field(fieldPath(member).toStdString()))
        return;
    m_service->setFieldValue(fieldPath(member).toStdString(), frequency);
    m_history->record();
}

// Uses the same selection as the write in updateFrequencies, so undo covers the fields that get
// sent. Empty when there is no section.
std::vector<model::FieldPtr> ChannelPanel::undoableFields() const
{
    const model::ParamNode *section = info();
    return section ? model::listWriteFields(*section, m_spec.writeSelection)
                   : std::vector<model::FieldPtr> {};
}

void ChannelPanel::rebuildHistory()
{
    m_historyFields = undoableFields();
    m_history = m_historyFactory(m_historyFields, sendHistory(), this);
    // Replaces what was kept under this key, so a panel opened later finds this history and the
    // fields it was built on.
    m_services.keepHistory(historyKey(), { m_historyFields, m_history });
    m_history->setChangedListener(m_historyListener);
    // A new history changes what can be undone, so the listener is told at once and does not wait
    // for the next edit.
    if (m_historyListener)
        m_historyListener();
}

} // namespace ui
