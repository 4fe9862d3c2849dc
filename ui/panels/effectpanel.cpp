/*
 * Shows one of three effect equalizers beside its settings and lets the user switch between them.
 * The chosen type lives in the outside state object, and specFor() turns it into the section
 * description the base class works from, at construction and again at each switch. A choice of
 * reverb model goes from the builder's edit signal to ReverbModels, whose applied signal makes the
 * panel and an open advanced dialog show their values again. The stack's page order has to match
 * the EqType values, because the type is used directly as page index.
 */
#include "ui/panels/effectpanel.h"

#include "device/session/deviceservice.h"
#include "ui/controls/selector.h"
#include "ui/controls/textscaledlayout.h"
#include "ui/dialogs/shelldialog.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqlook.h"
#include "ui/eq/eqpageservices.h"
#include "ui/eq/eqpanel.h"
#include "ui/panels/effectpanelstate.h"
#include "ui/panels/fieldbind.h"
#include "ui/panels/headinglabel.h"
#include "ui/panels/panelbuilder.h"
#include "ui/panels/panellayout.h"
#include "ui/panels/reverbadvancedsettings.h"
#include "ui/panels/reverbmodels.h"
#include "ui/text/text.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace ui {

namespace {

constexpr int kGap = 4;

const QString kRevModel = QStringLiteral("effect.revModel");

PanelRow level(const char *path)
{
    return { QLatin1String(path), rows::Level {} };
}

PanelRow frequency(const char *path, FreqSlider::Look look)
{
    return { QLatin1String(path), rows::Freq(look) };
}

PanelRow plain(const char *path)
{
    return { QLatin1String(path) };
}

// Ten rows, laid out in two columns filled row by row.
std::vector<PanelRow> echoRows()
{
    // Read in pairs, since each two entries make one line: the two levels come first, then the
    // high-pass beside the pre-delay. Inserting a single row shifts every later one to the other
    // column.
    return {
        level("effect.echoEffVol"),
        level("effect.echoDirectVol"),
        frequency("effect.echoHpfFreq", FreqSlider::Look::Hpf),
        plain("effect.echoPreDelay"),
        frequency("effect.echoLpfFreq", FreqSlider::Look::Lpf),
        plain("effect.echoDelay"),
        plain("effect.echoRep"),
        plain("effect.echoRDelay"),
        frequency("effect.echoHDamping", FreqSlider::Look::Lpf),
        plain("effect.echoRPreDelay"),
    };
}

std::vector<PanelRow> reverbRows()
{
    return {
        level("effect.revEffVol"),
        level("effect.revDirectVol"),
        frequency("effect.revLpfFreq", FreqSlider::Look::Lpf),
        plain("effect.revPreDelay"),
        frequency("effect.revHpfFreq", FreqSlider::Look::Hpf),
        plain("effect.revTime"),
    };
}

// Shows the settings of one EQ type. A stack is as wide as its widest page, and a page not
// shown keeps the sizes it had when it was last shown: the echo page measured at the design
// text size held the panel wider than the smallest window after the window shrank. Only the
// shown page counts towards the stack's size.
void showSettingsPage(QStackedWidget &stack, int index)
{
    // Pages are visited whether shown or not, so the page being left gets Ignored in the same pass
    // that gives the new one Preferred. With index 1 of three pages, pages 0 and 2 stop counting
    // and page 1 sets the size.
    for (int i = 0; i < stack.count(); ++i) {
        const QSizePolicy::Policy policy
            = i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        stack.widget(i)->setSizePolicy(policy, policy);
    }
    stack.setCurrentIndex(index);
}

} // namespace

// The base class is constructed from the remembered type, so its bands, bypass flag and history
// fit the page shown below from the start.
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
    // The index is set before the signal is connected; otherwise a change signal could reach
    // setSelectedEqType() while m_settings is still null.
    m_eqTypes->setSelectedIndex(state.selectedEqType());
    connect(m_eqTypes, &Selector::selectedIndexChanged, this, &EffectPanel::setSelectedEqType);

    m_settings = new QStackedWidget(this);
    m_settings->addWidget(makeEchoSettings());
    m_settings->addWidget(makeReverbSettings());
    // The effect type has no settings, but it needs a page so that index 2 exists in the stack.
    m_settings->addWidget(new QWidget);
    showSettingsPage(*m_settings, state.selectedEqType());

    // The choice of effect heads its settings; the bars take the upper part's whole height,
    // which the smallest window has no line to spare of.
    auto *right = new QVBoxLayout;
    right->addWidget(m_eqTypes, 0, Qt::AlignLeft);
    right->addWidget(m_settings, 1);

    auto *upper = new QHBoxLayout;
    // The stretch factors 3 and 7 divide the width between bars and settings; below, the upper
    // part and the curve share the height equally.
    upper->addWidget(eqPanel(), 3);
    upper->addWidget(separator(Qt::Vertical, this));
    upper->addLayout(right, 7);

    auto *page = new QVBoxLayout(this);
    // Thin margins and gaps leave the bars, the settings and the curve their room.
    TextScaledLayout::apply(this, page, kGap, kGap);
    page->addLayout(upper, 1);
    page->addWidget(curve(), 1);

    connect(&builder(), &PanelBuilder::edited, this, [this](const QString &path) {
        // Only edits of the model field count here. The value is read back from the service,
        // because the signal carries just the path.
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
    // The signal above reports later changes only, so the present accent is set once by hand;
    // showTree() is called next for the same reason.
    m_eqTypes->setAccentColor(accentColor(m_services.look()));
    m_models->showTree();

    // The bound value is ignored because showModel() reads the field itself. Binding also runs it
    // once immediately, which gives the button its first visibility, so m_advanced must already
    // exist.
    bind(m_advanced, trees, kRevModel, [this](int) { showModel(); });
    retranslate();
}

EffectPanel::~EffectPanel()
{
    // The dialog's parent is the window rather than this panel, so it would stay open after the
    // tab closes. If it has already closed, the QPointer is null and the delete does nothing.
    delete m_dialog;
}

// Static because it runs before the base class is constructed, when no member may be used. Any
// type other than Echo and Reverb gets the effect equalizer's description.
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
    default:
        spec.bypassPath = QStringLiteral("system.effBypassed");
        spec.eqMember = QStringLiteral("effEq");
        // Spec starts with "hpf" and "lpf" here, so both must be emptied for the curve to have no
        // filter handles. resetFilters stays empty as well, leaving Reset with bands alone.
        spec.hpfFilter.clear();
        spec.lpfFilter.clear();
        spec.writeSelection = model::effectWriteSelection();
        break;
    }
    return spec;
}

QWidget *EffectPanel::makeEchoSettings()
{
    // Created without a parent; the stack takes ownership when the page is added.
    auto *echo = new QWidget;
    auto *column = new QVBoxLayout(echo);
    column->addLayout(twoColumns(builder(), echoRows()));
    column->addStretch(1);
    return echo;
}

QWidget *EffectPanel::makeReverbSettings()
{
    auto *reverb = new QWidget;
    // The heading stands on the line of the choices, before the advanced button.
    const PanelRow modelRow { kRevModel, rows::Choice::unheaded(Selector::Look::Bold) };
    // The row is built unheaded, because its heading is placed by hand on the same line, tied to
    // this control.
    QWidget *models = builder().build(modelRow);

    m_advanced = new QPushButton(reverb);
    m_advanced->setObjectName(QStringLiteral("advanced"));
    m_advanced->setFocusPolicy(Qt::NoFocus);
    connect(m_advanced, &QPushButton::clicked, this, &EffectPanel::openAdvancedSettings);

    auto *modelLine = new QHBoxLayout;
    modelLine->addWidget(new HeadingLabel(modelRow.label(), models, reverb));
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

// Values outside 0 to 2 are ignored and leave state, page and history as they were.
void EffectPanel::setSelectedEqType(int type)
{
    if (type < Echo || type > Effect)
        return;
    m_state.setSelectedEqType(type);
    // Set here too, since the call may come from code and not from a click on the selector.
    m_eqTypes->setSelectedIndex(type);
    showSettingsPage(*m_settings, type);
    switchSpec(specFor(type));
}

// Null when the builder's control for the model field is missing or is not a Selector.
Selector *EffectPanel::modelSelector() const
{
    return qobject_cast<Selector *>(builder().control(kRevModel));
}

void EffectPanel::setLoading(LoadingService *loading, QWidget *owner)
{
    m_models->setLoading(loading, owner);
}

// While a dialog is open, another call returns that one instead of stacking a second. Closing
// deletes it and clears m_dialog, so the next call builds a new one.
ShellDialog *EffectPanel::openAdvancedSettings()
{
    if (m_dialog)
        return m_dialog;
    auto *content = new ReverbAdvancedSettings(service()->trees());
    content->setAccentColor(accentColor(m_services.look()));
    m_dialog = new ShellDialog(window(), ShellDialog::Frame::Centred60, true);
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog->setContent(content);
    // Kept apart from the dialog so that showApplied() can refresh the values; as a QPointer it
    // turns null when the content is destroyed.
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
    // Without a service the model counts as -1.
    const int model = service() ? service()->fieldValue(kRevModel.toStdString()) : -1;
    m_advanced->setVisible(model == ReverbModels::kCustom);
}

// Applying a model changes values in place, so neither the panel nor the dialog would notice by
// itself. The dialog's content is not built by this panel's builder, hence its separate refresh.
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

void EffectPanel::retranslate()
{
    // Run at construction and on each language change. The accessible name is copied from the text
    // so that both stay in the same language.
    m_advanced->setText(text::text(u"eff.rev.advancedSettings"));
    m_advanced->setAccessibleName(m_advanced->text());
}

} // namespace ui
