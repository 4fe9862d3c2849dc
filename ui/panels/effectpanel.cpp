/*
 * Shows three equalizers of one section through a single ChannelPanel, by giving the base another
 * Spec whenever the type changes. A choice in the type selector goes to setSelectedEqType(), which
 * stores it in the shared state, turns the settings page and switches the Spec. A reverb model
 * choice takes another path: the builder reports the edit, ReverbModels acts on it, and its
 * applied() signal brings the panel and an open advanced dialog up to date. The constructor relies
 * on the order of its steps, since some handlers use widgets created further down.
 */
#include "ui/panels/effectpanel.h"

#include "device/session/deviceservice.h"
#include "device/session/fieldbinding.h"
#include "ui/controls/selector.h"
#include "ui/dialogs/shelldialog.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqlook.h"
#include "ui/eq/eqpageservices.h"
#include "ui/eq/eqpanel.h"
#include "ui/panels/effectpanelstate.h"
#include "ui/panels/headinglabel.h"
#include "ui/panels/panelbuilder.h"
#include "ui/panels/reverbadvancedsettings.h"
#include "ui/panels/reverbmodels.h"
#include "ui/text/text.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace ui {

namespace {

// One path ties four places together: the model row, the filter on edited(), the binding that
// drives showModel(), and the lookup in modelSelector().
const QString kRevModel = QStringLiteral("effect.revModel");

// The effect filters' handles and sliders keep inside the audible table.
PanelRow frequency(QString labelKey, QString path, FreqSlider::Look look)
{
    return PanelRow::frequency(std::move(labelKey), std::move(path), look);
}

std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Ten rows, laid out in two columns filled row by row.
std::vector<PanelRow> echoRows()
{
    PanelRow rightDelay = PanelRow::named(
        QStringLiteral("eff.echoRDelay"), QStringLiteral("effect.echoRDelay"), QStringLiteral("%"));
    // The right channel's delay reads as an offset around the centre 50.
    rightDelay.convert = [](int value) { return QString::number(value - 50); };
    // The inverse of the line above: a stored 30 shows as "-20", and typing -20 stores 30. Text
    // that is not a number gives nullopt.
    rightDelay.convertBack = [](const QString &text) -> std::optional<double> {
        const auto typed = number(text);
        return typed ? std::optional<double>(*typed + 50) : std::nullopt;
    };
    return {
        PanelRow::level(QStringLiteral("eff.echoVol"), QStringLiteral("effect.echoEffVol")),
        PanelRow::level(
            QStringLiteral("eff.echoDirectVol"), QStringLiteral("effect.echoDirectVol")),
        frequency(QStringLiteral("eff.echoHpfFreq"), QStringLiteral("effect.echoHpfFreq"),
            FreqSlider::Look::Hpf),
        PanelRow::named(QStringLiteral("eff.echoPreDelay"), QStringLiteral("effect.echoPreDelay"),
            QStringLiteral("ms")),
        frequency(QStringLiteral("eff.echoLpfFreq"), QStringLiteral("effect.echoLpfFreq"),
            FreqSlider::Look::Lpf),
        PanelRow::named(QStringLiteral("eff.echoDelay"), QStringLiteral("effect.echoDelay"),
            QStringLiteral("ms")),
        PanelRow::named(QStringLiteral("eff.echoRep"), QStringLiteral("effect.echoRep")),
        rightDelay,
        frequency(QStringLiteral("eff.echoHDamping"), QStringLiteral("effect.echoHDamping"),
            FreqSlider::Look::Lpf),
        PanelRow::named(QStringLiteral("eff.echoRPreDelay"), QStringLiteral("effect.echoRPreDelay"),
            QStringLiteral("%")),
    };
}

std::vector<PanelRow> reverbRows()
{
    PanelRow time = PanelRow::named(
        QStringLiteral("eff.revTime"), QStringLiteral("effect.revTime"), QStringLiteral("ms"));
    // The processor counts the time in tens of milliseconds; typed digits below ten drop.
    time.convert = [](int value) { return QString::number(value * 10); };
    // Typing 1234 gives (1234 - 4) / 10 = 123, which then reads back as "1230". The remainder is
    // taken off before dividing, so the result is a whole number; fractions typed by the user go
    // with it.
    time.convertBack = [](const QString &text) -> std::optional<double> {
        const auto typed = number(text);
        if (!typed)
            return std::nullopt;
        return (*typed - std::fmod(*typed, 10.0)) / 10.0;
    };
    return {
        PanelRow::level(QStringLiteral("eff.revVol"), QStringLiteral("effect.revEffVol")),
        PanelRow::level(QStringLiteral("eff.revDirectVol"), QStringLiteral("effect.revDirectVol")),
        frequency(QStringLiteral("eff.revLpfFreq"), QStringLiteral("effect.revLpfFreq"),
            FreqSlider::Look::Lpf),
        PanelRow::named(QStringLiteral("eff.revPreDelay"), QStringLiteral("effect.revPreDelay"),
            QStringLiteral("ms")),
        frequency(QStringLiteral("eff.revHpfFreq"), QStringLiteral("effect.revHpfFreq"),
            FreqSlider::Look::Hpf),
        time,
    };
}

// Row i lands in line i / 2 and column i % 2, so the order of the list is the layout: entry 4
// opens the third line on the left. Inserting a row in the middle moves all later ones to the
// other column. The grid has no parent until the caller adds it to a layout.
QGridLayout *twoColumns(PanelBuilder &builder, const std::vector<PanelRow> &rows)
{
    auto *grid = new QGridLayout;
    for (std::size_t i = 0; i < rows.size(); ++i)
        grid->addWidget(builder.build(rows[i]), int(i / 2), int(i % 2));
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

} // namespace

// The base class is initialised before m_state, so the starting type is read from the `state`
// parameter, and specFor() is static so that it can run before this object exists.
EffectPanel::EffectPanel(EffectPanelState &state, EqPageServices &services,
    device::DeviceService &service, QWidget *parent)
    : ChannelPanel(services, service, specFor(state.selectedEqType()), parent)
    , m_services(services)
    , m_state(state)
    , m_models(new ReverbModels(service, state, this))
{
    m_eqTypes = new Selector(Selector::Look::Tab, Qt::Horizontal, this);
    for (const char *key : { "eff.eqType.echo", "eff.eqType.reverb", "eff.eqType.eff" })
        m_eqTypes->addItem(QString::fromLatin1(key));
    // Selected before the signal is connected: setSelectedEqType() would otherwise run while
    // m_settings is still null, and would switch a Spec that the base has just been given.
    m_eqTypes->setSelectedIndex(state.selectedEqType());
    connect(m_eqTypes, &Selector::selectedIndexChanged, this, &EffectPanel::setSelectedEqType);

    m_settings = new QStackedWidget(this);
    m_settings->addWidget(makeEchoSettings());
    m_settings->addWidget(makeReverbSettings());
    // The empty page stands for Effect, which has no settings of its own. It keeps the page index
    // equal to the EqType value, as setCurrentIndex() needs.
    m_settings->addWidget(new QWidget);
    m_settings->setCurrentIndex(state.selectedEqType());

    auto *left = new QVBoxLayout;
    left->addWidget(m_eqTypes);
    left->addWidget(eqPanel(), 1);

    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);

    auto *upper = new QHBoxLayout;
    upper->addLayout(left, 3);
    upper->addWidget(separator);
    upper->addWidget(m_settings, 7);

    auto *page = new QVBoxLayout(this);
    page->addLayout(upper, 1);
    page->addWidget(curve(), 1);

    // The signal carries only a path, so the chosen model is read from the service. `this->` is
    // needed because the constructor's `service` parameter hides the method of that name.
    connect(&builder(), &PanelBuilder::edited, this, [this](const QString &path) {
        if (path == kRevModel && this->service())
            m_models->chosen(this->service()->fieldValue(kRevModel.toStdString()));
    });
    connect(m_models, &ReverbModels::applied, this, &EffectPanel::showApplied);
    device::SessionTrees &trees = service.trees();
    // After the panel's own handling of the tree, so that the model's values are the last word.
    connect(&trees, &device::SessionTrees::treeReplaced, m_models, &ReverbModels::showTree);
    // After the panel's own look has followed the family.
    connect(&trees, &device::SessionTrees::singModeChanged, this,
        [this] { m_eqTypes->setAccentColor(accentColor(m_services.look())); });
    m_eqTypes->setAccentColor(accentColor(m_services.look()));
    // The connections above only hear of later changes, so a tree that is already there is handled
    // by this direct call.
    m_models->showTree();

    // The binding follows the model field however it changes, not only through this panel's row,
    // so the Advanced button keeps up with it. The two calls below set the button's first
    // visibility and text.
    auto *model = new device::FieldBinding(trees, kRevModel, this);
    connect(model, &device::FieldBinding::changed, this, &EffectPanel::showModel);
    showModel();
    retranslate();
}

EffectPanel::~EffectPanel()
{
    // The dialog is created on the window rather than on this panel, so it has to be removed here.
    // If it has closed already, the QPointer is null and the delete does nothing.
    delete m_dialog;
}

// Everything that differs between the types is gathered here, both for construction and for
// switching. The member names must match the section's fields, because the base builds paths from
// them, such as "effect" and "echoHpfFreq".
ChannelPanel::Spec EffectPanel::specFor(int type)
{
    Spec spec;
    spec.section = QStringLiteral("effect");
    switch (type) {
    case Echo:
        spec.bypassPath = QStringLiteral("system.echoBypassed");
        spec.resetFilters
            = { { QStringLiteral("echoHpfFreq"), 100 }, { QStringLiteral("echoLpfFreq"), 220000 } };
        spec.eqMember = QStringLiteral("echoEq");
        spec.hpfFilter = QStringLiteral("echoHpf");
        spec.lpfFilter = QStringLiteral("echoLpf");
        spec.writeSelection = model::echoWriteSelection();
        break;
    case Reverb:
        spec.bypassPath = QStringLiteral("system.revBypassed");
        spec.resetFilters
            = { { QStringLiteral("revHpfFreq"), 100 }, { QStringLiteral("revLpfFreq"), 220000 } };
        spec.eqMember = QStringLiteral("revEq");
        spec.hpfFilter = QStringLiteral("revHpf");
        spec.lpfFilter = QStringLiteral("revLpf");
        spec.writeSelection = model::reverbWriteSelection();
        break;
    // Any type other than Echo and Reverb ends up here. This equalizer has no filters:
    // resetFilters stays empty, so Reset has only bands to restore, and the prefixes are cleared
    // because a Spec starts out with "hpf" and "lpf", which would ask for handles.
    default:
        spec.bypassPath = QStringLiteral("system.effBypassed");
        spec.eqMember = QStringLiteral("effEq");
        spec.hpfFilter.clear();
        spec.lpfFilter.clear();
        spec.writeSelection = model::effectWriteSelection();
        break;
    }
    return spec;
}

// The page is created without a parent; the stacked widget takes ownership when the constructor
// adds it.
QWidget *EffectPanel::makeEchoSettings()
{
    auto *echo = new QWidget;
    auto *column = new QVBoxLayout(echo);
    column->addLayout(twoColumns(builder(), echoRows()));
    column->addStretch(1);
    return echo;
}

// The model choice is built apart from the two-column grid so that it can share a line with its
// heading and the Advanced button. The button gets its text later, from retranslate(), and its
// visibility from showModel().
QWidget *EffectPanel::makeReverbSettings()
{
    auto *reverb = new QWidget;
    PanelRow modelRow;
    modelRow.kind = PanelRow::Kind::Choice;
    modelRow.labelKey = QStringLiteral("eff.effectPreset");
    modelRow.path = kRevModel;
    modelRow.choiceLook = Selector::Look::Bold;
    modelRow.itemKeys = { QStringLiteral("eff.rev.customize"), QStringLiteral("eff.rev.room"),
        QStringLiteral("eff.rev.smallhall"), QStringLiteral("eff.rev.bighall"),
        QStringLiteral("eff.rev.vocal") };
    QWidget *models = builder().build(modelRow);

    m_advanced = new QPushButton(reverb);
    m_advanced->setObjectName(QStringLiteral("advanced"));
    m_advanced->setFocusPolicy(Qt::NoFocus);
    connect(m_advanced, &QPushButton::clicked, this, &EffectPanel::openAdvancedSettings);

    auto *modelLine = new QHBoxLayout;
    modelLine->addWidget(new HeadingLabel(modelRow.labelKey, models, reverb));
    modelLine->addWidget(models);
    modelLine->addWidget(m_advanced);
    modelLine->addStretch(1);

    auto *column = new QVBoxLayout(reverb);
    column->addLayout(modelLine);
    column->addLayout(twoColumns(builder(), reverbRows()));
    column->addStretch(1);
    return reverb;
}

int EffectPanel::selectedEqType() const
{
    return m_state.selectedEqType();
}

// Called by the selector's signal and directly from code, which is why it also sets the selector.
// A type outside 0 to 2, such as -1, changes nothing. The new type is stored first, so
// selectedEqType() already answers with it while the widgets and the Spec follow. Passing the
// current type again still goes through switchSpec() and so starts a new history.
void EffectPanel::setSelectedEqType(int type)
{
    if (type < Echo || type > Effect)
        return;
    m_state.setSelectedEqType(type);
    m_eqTypes->setSelectedIndex(type);
    m_settings->setCurrentIndex(type);
    switchSpec(specFor(type));
}

// Gives null if the builder's control for the model path is not a Selector.
Selector *EffectPanel::modelSelector() const
{
    return qobject_cast<Selector *>(builder().control(kRevModel));
}

void EffectPanel::setLoading(LoadingService *loading, QWidget *owner)
{
    m_models->setLoading(loading, owner);
}

ShellDialog *EffectPanel::openAdvancedSettings()
{
    // At most one dialog is open at a time: a second call returns the one already there. Closing
    // deletes it, which clears the QPointer, so the next call builds a new dialog with the accent
    // colour of that moment.
    if (m_dialog)
        return m_dialog;
    auto *content = new ReverbAdvancedSettings(service()->trees());
    content->setAccentColor(accentColor(m_services.look()));
    m_dialog = new ShellDialog(window(), ShellDialog::Frame::Centred60, true);
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog->setContent(content);
    // Kept beside the dialog so that showApplied() can refresh the content; it turns null once the
    // content is destroyed.
    m_advancedContent = content;
    m_dialog->open();
    return m_dialog;
}

ShellDialog *EffectPanel::advancedSettingsDialog() const
{
    return m_dialog;
}

void EffectPanel::showModel()
{
    // Without a service the model counts as -1, and the Advanced button is hidden for every value
    // but kCustom.
    const int model = service() ? service()->fieldValue(kRevModel.toStdString()) : -1;
    m_advanced->setVisible(model == ReverbModels::kCustom);
}

// An applied model changes field values in place, so nothing announces them to the bound controls.
// The panel is redrawn as a whole, and the advanced settings, which live in their own window, are
// refreshed separately if they are open.
void EffectPanel::showApplied()
{
    redraw();
    if (m_advancedContent)
        m_advancedContent->refresh();
}

void EffectPanel::changeEvent(QEvent *event)
{
    ChannelPanel::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// Runs once at the end of the constructor and again on each language change. The accessible name
// is copied from the button, so the text has to be set first.
void EffectPanel::retranslate()
{
    m_advanced->setText(text::text(u"eff.rev.advancedSettings"));
    m_advanced->setAccessibleName(m_advanced->text());
}

} // namespace ui
