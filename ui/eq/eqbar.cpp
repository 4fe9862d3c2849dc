#include "ui/eq/eqbar.h"

#include "model/eq/eqband.h"
#include "model/eq/eqservice.h"
#include "ui/controls/inputdisabler.h"
#include "ui/eq/eqeditinput.h"
#include "ui/eq/eqpageservices.h"
#include "ui/eq/eqtypeicon.h"
#include "ui/text/text.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// At the design text size (12 px): rows 24 px high, type icons 30 × 16, spacing 4.
constexpr int kDesignTextSize = 12;
constexpr int kRowHeight = 24;
constexpr QSize kTypeIconSize { 30, 16 };
constexpr int kSpacing = 4;
// The narrowest box still shows a few digits (the box shrinks its text to fit).
constexpr int kInputMinimumWidth = 18;
const QColor kText(0xdd, 0xdd, 0xdd);
const QColor kGreyText(0x66, 0x66, 0x66);
const QColor kIdleThumb(0xd0, 0xd0, 0xd0);

// A new palette costs a change event down the widget's children: a bar refreshes often, and
// mostly with the colours it has.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    if (palette.color(QPalette::WindowText) == color && palette.color(QPalette::Text) == color)
        return;
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

QLabel *makeLabel(const QString &text, QWidget *parent, Qt::Alignment alignment)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(alignment);
    setTextColor(label, kText);
    return label;
}

} // namespace

EqBar::EqBar(EqPageServices &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("eq-bar"));
    const model::EqService &eqService = services.eqService();

    auto *grid = new QGridLayout(this);
    m_grid = grid;
    grid->setContentsMargins(2, kSpacing, 2, kSpacing);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(kSpacing);

    m_caption = makeLabel(QString(), this, Qt::AlignCenter);
    grid->addWidget(m_caption, 0, 1);

    auto *types = new QVBoxLayout;
    types->setSpacing(2);
    const std::array<model::FilterType, 3> kinds
        = { model::FilterType::PEQ, model::FilterType::LS, model::FilterType::HS };
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        m_typeIcons[i] = new EqTypeIcon(kinds[i], this);
        types->addWidget(m_typeIcons[i], 0, Qt::AlignHCenter);
        const int type = static_cast<int>(kinds[i]);
        connect(m_typeIcons[i], &QAbstractButton::clicked, this,
            [this, type] { handleTypeChange(type); });
    }
    grid->addLayout(types, 1, 1);

    m_slider = new EqGainSlider(this);
    m_slider->setRange(services.gainMin(), services.gainMax());
    if (services.showTickMarks())
        m_slider->setTicks(getTicks(services.gainMin(), services.gainMax()));
    connect(m_slider, &EqGainSlider::valueMoved, this, &EqBar::handleValueChange);
    grid->addWidget(m_slider, 2, 1, Qt::AlignHCenter);
    grid->setRowStretch(2, 1);

    const std::array<EqEditInput::Type, 3> inputTypes
        = { EqEditInput::Type::Gain, EqEditInput::Type::Freq, EqEditInput::Type::Q };
    for (std::size_t i = 0; i < inputTypes.size(); ++i) {
        m_inputs[i] = new EqEditInput(eqService, inputTypes[i], this);
        m_inputs[i]->setEqEdit(this);
        // A five-band column at the smallest window was narrower than its digits.
        m_inputs[i]->setMinimumWidth(std::max(kInputMinimumWidth, m_inputs[i]->minimumTextWidth()));
        grid->addWidget(m_inputs[i], 3 + static_cast<int>(i), 1);
    }
    m_bypass = new QCheckBox(this);
    m_bypass->setFocusPolicy(Qt::NoFocus);
    connect(m_bypass, &QCheckBox::clicked, this, [this] {
        if (m_info)
            handleBypassChange(!m_info->isBypassed());
    });
    grid->addWidget(m_bypass, 6, 1, Qt::AlignHCenter);

    // A press anywhere on the bar selects its band, whichever child takes the press.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    applyAccessibleNames();
    applyAccent();
    applyMetrics();
}

void EqBar::makeLeftLabels()
{
    // The scale: "+12" at the top, "0", an empty line, "-24" at the bottom.
    m_scale = new QWidget(this);
    auto *scale = new QVBoxLayout(m_scale);
    scale->setContentsMargins(0, 0, 0, 0);
    // The stretches keep the marks apart; a spacing would only squeeze them in a low bar.
    scale->setSpacing(0);
    const std::array<QString, 4> marks
        = { QStringLiteral("+12"), QStringLiteral("0"), QString(), QStringLiteral("-24") };
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (i > 0)
            scale->addStretch(1);
        auto *mark = makeLabel(marks[i], m_scale, Qt::AlignRight | Qt::AlignVCenter);
        mark->installEventFilter(this);
        scale->addWidget(mark);
    }
    m_scale->installEventFilter(this);
    m_grid->addWidget(m_scale, 2, 0);
    for (std::size_t i = 0; i < m_rowCaptions.size(); ++i) {
        m_rowCaptions[i] = makeLabel(QString(), this, Qt::AlignRight | Qt::AlignVCenter);
        m_rowCaptions[i]->installEventFilter(this);
        if (m_row > 0)
            m_rowCaptions[i]->setFixedHeight(m_row);
        m_grid->addWidget(m_rowCaptions[i], 3 + static_cast<int>(i), 0);
    }
    writeRowCaptions();
}

void EqBar::writeRowCaptions()
{
    if (!m_scale)
        return;
    m_rowCaptions[0]->setText(m_texts.gain);
    m_rowCaptions[1]->setText(m_texts.freq);
    m_rowCaptions[2]->setText(m_texts.q);
    m_rowCaptions[3]->setText(m_texts.bypass);
}

void EqBar::applyMetrics()
{
    const int textSize = QFontInfo(font()).pixelSize();
    if (textSize == m_metricsFor)
        return;
    m_metricsFor = textSize;
    const double scale = std::clamp(double(textSize) / kDesignTextSize, 0.5, 3.0);
    const auto scaled
        = [scale](int design) { return std::max(1, int(std::lround(design * scale))); };
    // A row never gets lower than its text.
    m_minimumRow = fontMetrics().height() + 2;
    m_designRow = std::max(scaled(kRowHeight), m_minimumRow);
    for (EqTypeIcon *icon : m_typeIcons)
        icon->setFixedSize(scaled(kTypeIconSize.width()), scaled(kTypeIconSize.height()));
    const int spacing = scaled(kSpacing);
    // Narrow bars keep every pixel of width for the digits: the boxes' borders then separate
    // the bars, and the text may come up to the border.
    const bool narrow = scale < 1.0;
    const int side = narrow ? 0 : 2;
    for (EqEditInput *input : m_inputs)
        input->setPadding(
            narrow ? EqEditInput::kNarrowPadding : scaled(EqEditInput::kDesignPadding));
    m_grid->setVerticalSpacing(spacing);
    m_grid->setContentsMargins(side, spacing, side, spacing);
    setRowHeight(m_designRow);
}

int EqBar::leftLabelWidth() const
{
    if (!m_showLeftLabel || !m_scale)
        return 0;
    int width = m_scale->sizeHint().width();
    for (const QLabel *caption : m_rowCaptions)
        width = std::max(width, caption->sizeHint().width());
    return width + m_grid->horizontalSpacing();
}

void EqBar::setRowHeight(int height)
{
    const int row = std::clamp(height, m_minimumRow, std::max(m_minimumRow, m_designRow));
    if (row == m_row)
        return;
    m_row = row;
    for (EqEditInput *input : m_inputs)
        input->setFixedHeight(row);
    for (QLabel *caption : m_rowCaptions) {
        if (caption)
            caption->setFixedHeight(row);
    }
    m_bypass->setFixedHeight(row);
}

void EqBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        applyMetrics();
    QWidget::changeEvent(event);
}

void EqBar::setInfo(model::EqBand *band)
{
    m_info = band;
    refresh();
}

void EqBar::setName(const QString &name)
{
    m_caption->setText(name);
    applyAccessibleNames();
}

void EqBar::applyAccessibleNames()
{
    // The row captions show on the first bar only; a reader hears them with the band's caption
    // on every bar ("Gain 3", "Freq 3").
    const QString band = m_caption->text();
    // Each new name is announced to accessibility, which makes the widget's interface on the
    // way: an unchanged name is left alone, so a new bar announces its names once.
    const auto name = [&band](QWidget *widget, const QString &row) {
        const QString named = band.isEmpty() ? row : row + QLatin1Char(' ') + band;
        if (widget->accessibleName() != named)
            widget->setAccessibleName(named);
    };
    name(m_slider, m_texts.gain);
    name(m_inputs[0], m_texts.gain);
    name(m_inputs[1], m_texts.freq);
    name(m_inputs[2], m_texts.q);
    name(m_bypass, m_texts.bypass);
    // The box has no caption of its own: the pointer hears its name too.
    if (m_bypass->toolTip() != m_bypass->accessibleName())
        m_bypass->setToolTip(m_bypass->accessibleName());
    // The three type boxes read as "Type 3 PEQ", "Type 3 LS", "Type 3 HS".
    for (EqTypeIcon *icon : m_typeIcons) {
        const QString named = band.isEmpty()
            ? icon->toolTip()
            : text::text(u"a11y.eqType", { { QStringLiteral("band"), band } }) + QLatin1Char(' ')
                + icon->toolTip();
        if (icon->accessibleName() != named)
            icon->setAccessibleName(named);
    }
}

void EqBar::setShowLeftLabel(bool show)
{
    m_showLeftLabel = show;
    // Only the first bar of a panel shows them: the others never make them.
    if (show && !m_scale) {
        makeLeftLabels();
        if (m_info)
            applyBypassLook(m_info->isBypassed());
    }
    if (!m_scale)
        return;
    m_scale->setVisible(show);
    for (QLabel *caption : m_rowCaptions)
        caption->setVisible(show);
}

void EqBar::setActive(bool active)
{
    m_active = active;
    applyAccent();
}

void EqBar::setTexts(const EqBarTexts &texts)
{
    m_texts = texts;
    writeRowCaptions();
    applyAccessibleNames();
}

void EqBar::applyAccent()
{
    const QColor accent = accentColor(m_services.look());
    m_slider->setThumbColor(m_active ? accent : kIdleThumb);
    for (EqTypeIcon *icon : m_typeIcons)
        icon->setAccent(accent);
}

void EqBar::applyBypassLook(bool bypassed)
{
    m_slider->setThumbVisible(!bypassed);
    m_slider->setAttribute(Qt::WA_TransparentForMouseEvents, bypassed);
    // A locked area (automatic EQ) greys every text of the bar as well.
    const bool grey = bypassed || InputDisabler::covers(this) || !isEnabled();
    for (EqEditInput *input : m_inputs) {
        input->setAttribute(Qt::WA_TransparentForMouseEvents, bypassed);
        // A box being typed into when its band is switched off gives up the focus.
        if (bypassed && input->hasFocus())
            input->clearFocus();
        setTextColor(input, grey ? kGreyText : kText);
    }
    setTextColor(m_caption, grey ? kGreyText : kText);
    if (m_scale) {
        for (QLabel *caption : m_rowCaptions)
            setTextColor(caption, grey && !bypassed ? kGreyText : kText);
        for (QLabel *mark : m_scale->findChildren<QLabel *>())
            setTextColor(mark, grey && !bypassed ? kGreyText : kText);
    }
}

void EqBar::refresh()
{
    applyAccent();
    if (!m_info)
        return;
    for (EqTypeIcon *icon : m_typeIcons)
        icon->setChecked(static_cast<int>(icon->filterType()) == m_info->type);
    m_slider->setValue(m_info->gain);
    for (EqEditInput *input : m_inputs)
        input->showValue();
    m_bypass->setChecked(m_info->isBypassed());
    applyBypassLook(m_info->isBypassed());
}

void EqBar::emitChange()
{
    refresh();
    Q_EMIT indexChange(m_index);
    Q_EMIT eqChange(m_index, m_info);
}

void EqBar::handleTypeChange(int type)
{
    if (!m_info)
        return;
    m_services.eqService().setEQType(*m_info, type);
    emitChange();
}

void EqBar::handleValueChange(int gain)
{
    if (!m_info || m_info->isBypassed())
        return;
    m_info->gain = gain;
    emitChange();
}

void EqBar::handleBypassChange(bool bypassed)
{
    if (!m_info)
        return;
    m_info->setBypassed(bypassed);
    emitChange();
}

void EqBar::wheelEvent(QWheelEvent *event)
{
    if (!m_info || m_info->isBypassed()) {
        event->ignore();
        return;
    }
    event->accept();
    const int gain = m_info->gain + (event->angleDelta().y() < 0 ? -1 : 1);
    if (gain < m_services.gainMin() || gain > m_services.gainMax())
        return;
    m_info->gain = gain;
    emitChange();
}

void EqBar::mousePressEvent(QMouseEvent *event)
{
    // Presses on a child were reported by the event filter already.
    if (!childAt(event->position().toPoint()))
        Q_EMIT indexChange(m_index);
    QWidget::mousePressEvent(event);
}

bool EqBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        Q_EMIT indexChange(m_index);
    return QWidget::eventFilter(watched, event);
}

std::vector<EqGainSlider::Tick> EqBar::getTicks(int gainMin, int gainMax)
{
    std::vector<EqGainSlider::Tick> ticks;
    const double major = (gainMax - gainMin) / 6.0;
    const double minor = major / 3.0;
    if (!(major > 0))
        return ticks;
    for (double v = gainMin; v <= gainMax + 1e-9; v += major)
        ticks.push_back({ v, true });
    const std::size_t majors = ticks.size();
    for (int k = 0;; ++k) {
        const double v = gainMin + k * minor;
        if (v > gainMax + 1e-9)
            break;
        const bool onMajor = std::any_of(ticks.begin(), ticks.begin() + static_cast<long>(majors),
            [v](const EqGainSlider::Tick &t) { return std::abs(t.value - v) < 0.001; });
        if (!onMajor)
            ticks.push_back({ v, false });
    }
    std::sort(ticks.begin(), ticks.end(),
        [](const EqGainSlider::Tick &a, const EqGainSlider::Tick &b) { return a.value < b.value; });
    return ticks;
}

} // namespace ui
