/*
 * Builds the page of an output channel and switches it between two grid arrangements as its size
 * changes. bindingOf() turns the channel into field names, which feed both the base class's spec
 * and the control rows. The constructor makes each part once, and arrange() only moves the parts
 * between cells, so the controls and their bindings outlast a switch. resizeEvent() picks the
 * arrangement from the parts' minimum sizes.
 */
#include "ui/panels/outputpanel.h"

#include "ui/controls/textscaled.h"
#include "ui/controls/textscaledlayout.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqpanel.h"
#include "ui/panels/compressorblock.h"
#include "ui/panels/outputrows.h"
#include "ui/panels/panelbuilder.h"
#include "ui/panels/panellayout.h"

#include <QFrame>
#include <QGridLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr int kGap = 4;

// Field names of one channel. Volume and delay are members that still need the section's prefix;
// the bypass and mute fields are full paths, because they lie in `system`.
struct Binding
{
    QString section;
    QString bypassPath;
    // Volume and delay rows: member and mute field.
    struct Channel
    {
        QString volume;
        QString mutePath;
        QString delay;
    };
    std::vector<Channel> channels;
};

Binding bindingOf(OutputPanel::Channel channel)
{
    switch (channel) {
    case OutputPanel::Channel::Main:
        return { QStringLiteral("lr"), QStringLiteral("system.lrchBypassed"),
            { { QStringLiteral("lchVol"), QStringLiteral("system.lchMute"),
                  QStringLiteral("lchDelay") },
                { QStringLiteral("rchVol"), QStringLiteral("system.rchMute"),
                    QStringLiteral("rchDelay") } } };
    case OutputPanel::Channel::Surround:
        return { QStringLiteral("surround"), QStringLiteral("system.schBypassed"),
            { { QStringLiteral("lchVol"), QStringLiteral("system.slchMute"),
                  QStringLiteral("lchDelay") },
                { QStringLiteral("rchVol"), QStringLiteral("system.srchMute"),
                    QStringLiteral("rchDelay") } } };
    // A single entry, so the panel gets one volume and one delay row where the other channels get
    // two of each.
    case OutputPanel::Channel::Center:
        return {
            QStringLiteral("center"), QStringLiteral("system.cchBypassed"),
            { { QStringLiteral("vol"), QStringLiteral("system.cchMute"), QStringLiteral("delay") } }
        };
    }
    // Every enumerator returns above. A value outside them gets an empty section and no channel
    // rows.
    return {};
}

ChannelPanel::Spec outputSpec(const Binding &binding)
{
    ChannelPanel::Spec spec;
    spec.section = binding.section;
    spec.bypassPath = binding.bypassPath;
    spec.resetFilters = { { QStringLiteral("hpfFreq"), 100 } };
    spec.followsAutoEq = true;
    return spec;
}

} // namespace

OutputPanel::OutputPanel(
    Channel channel, EqPageServices &services, device::DeviceService &service, QWidget *parent)
    : ChannelPanel(services, service, outputSpec(bindingOf(channel)), parent)
    , m_channel(channel)
{
    // Worked out a second time, as the base class needed its spec before the body could hold a
    // local.
    const Binding binding = bindingOf(channel);
    const QString prefix = binding.section + u'.';

    // The four mix levels, two by two, as one area for the auto EQ lock.
    auto *levels = new QWidget(this);
    auto *grid = new QGridLayout(levels);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(2 * kGap);
    grid->setVerticalSpacing(kGap);
    const QString levelMembers[] = { QStringLiteral("mscVol"), QStringLiteral("micVol"),
        QStringLiteral("echoVol"), QStringLiteral("revVol") };
    // The quotient is the row and the remainder the column: echoVol at position 2 goes to row 1,
    // column 0.
    for (int position = 0; position < 4; ++position) {
        const QString &member = levelMembers[position];
        grid->addWidget(
            builder().build({ prefix + member, rows::Level {} }), position / 2, position % 2);
    }
    builder().disableInAutoEq(levels);

    auto *settings = new QWidget(this);
    auto *settingsColumn = plainColumn(settings);
    settingsColumn->addWidget(OutputRows::filterGroup(
        builder(), { prefix + u"hpfSlope", prefix + u"hpfFreq", FreqSlider::Look::Hpf }));
    // Two loops keep the volumes together above the delays: for Main the order is lchVol, rchVol,
    // lchDelay, rchDelay.
    for (const Binding::Channel &output : binding.channels)
        settingsColumn->addWidget(
            builder().build(OutputRows::volume(prefix + output.volume, output.mutePath)));
    for (const Binding::Channel &output : binding.channels)
        settingsColumn->addWidget(builder().build({ prefix + output.delay }));
    settingsColumn->addStretch(1);

    // arrange() reads these pointers, so they must all be set before the call that ends the
    // constructor.
    m_levels = levels;
    m_compressor = new CompressorBlock(builder(), binding.section, this);
    m_settings = settings;
    m_eqSeparator = separator(Qt::Vertical, this);
    m_settingsSeparator = separator(Qt::Vertical, this);
    m_grid = new QGridLayout(this);
    // Five columns of controls barely fit the design width: thin margins and gaps leave the
    // controls their room.
    TextScaledLayout::apply(this, m_grid, kGap, kGap);
    // Columns 1 and 3 are for the separators and get no stretch; the EQ's column gets three shares
    // against one each for columns 2 and 4.
    m_grid->setColumnStretch(0, 3);
    m_grid->setColumnStretch(2, 1);
    m_grid->setColumnStretch(4, 1);
    // Row 0 holds the levels in both arrangements and has no stretch, so spare height goes to the
    // rows below it.
    m_grid->setRowStretch(1, 1);
    m_grid->setRowStretch(2, 1);
    // Fills the grid for the first time, before any resize event has told the real size.
    arrange(false);
}

void OutputPanel::resizeEvent(QResizeEvent *event)
{
    ChannelPanel::resizeEvent(event);
    // Side by side the levels need the EQ column's width; in a narrow window they stand over the
    // compressor and the settings instead, and the EQ takes the panel's height with the curve.
    const int wide = m_levels->minimumSizeHint().width() + m_compressor->minimumSizeHint().width()
        + m_settings->minimumSizeHint().width() + textScaled(*this, 8 * kGap);
    // Over the EQ the levels also take height the smallest window has not got.
    const int high = m_levels->minimumSizeHint().height() + eqPanel()->minimumSizeHint().height()
        + curve()->minimumSizeHint().height() + textScaled(*this, 4 * kGap);
    // Either shortage is enough. A panel exactly as wide and as high as the limits still gets the
    // wide arrangement.
    arrange(width() < wide || height() < high);
}

void OutputPanel::arrange(bool compact)
{
    // A resize that doesn't change the choice leaves the grid alone. m_compact starts out false,
    // so the first call would stop here too, were it not for indexOf(), which gives -1 while the
    // grid is empty.
    if (m_compact == compact && m_grid->indexOf(m_levels) >= 0)
        return;
    m_compact = compact;
    QWidget *parts[] = { m_levels, eqPanel(), curve(), m_eqSeparator, m_compressor,
        m_settingsSeparator, m_settings };
    // Takes each part out of its old cell; the widget itself stays alive under the same parent. A
    // part that isn't in the grid, such as the settings separator after the compact arrangement,
    // is passed over.
    for (QWidget *widget : parts)
        m_grid->removeWidget(widget);
    if (compact) {
        m_grid->addWidget(eqPanel(), 0, 0, 2, 1);
        m_grid->addWidget(curve(), 2, 0);
        m_grid->addWidget(m_eqSeparator, 0, 1, 3, 1);
        // Spans columns 2 to 4, over the compressor in column 2 and the settings in column 4.
        m_grid->addWidget(m_levels, 0, 2, 1, 3);
        m_grid->addWidget(m_compressor, 1, 2, 2, 1);
        // The levels' width is all the two columns have: they go without a line between.
        m_settingsSeparator->hide();
        m_grid->addWidget(m_settings, 1, 4, 2, 1);
    } else {
        m_grid->addWidget(m_levels, 0, 0);
        m_grid->addWidget(eqPanel(), 1, 0);
        m_grid->addWidget(m_eqSeparator, 0, 1, 2, 1);
        m_grid->addWidget(m_compressor, 0, 2, 2, 1);
        m_grid->addWidget(m_settingsSeparator, 0, 3, 2, 1);
        // Leaving or entering a layout doesn't undo an explicit hide(), so the line needs showing
        // again after the compact arrangement.
        m_settingsSeparator->show();
        m_grid->addWidget(m_settings, 0, 4, 2, 1);
        // Runs under all five columns here, while the compact arrangement keeps it to the EQ's
        // column.
        m_grid->addWidget(curve(), 2, 0, 1, 5);
    }
}

} // namespace ui
