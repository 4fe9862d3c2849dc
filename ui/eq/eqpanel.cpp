#include "ui/eq/eqpanel.h"

#include "model/eq/eqband.h"
#include "model/eq/eqservice.h"
#include "ui/controls/controlstyle.h"
#include "ui/controls/inputdisabler.h"
#include "ui/eq/eqeditinput.h"
#include "ui/eq/eqpageservices.h"
#include "ui/text/text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace ui {

namespace {

constexpr int kDesignTextSize = 12;
constexpr int kGuideMargin = 30;
// Gain, frequency, Q and the bypass box.
constexpr int kBoxRows = 4;

} // namespace

EqPanel::EqPanel(EqPageServices &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("eq-panel"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(6, 6, 6, 4);
    m_row->setSpacing(0);
    retranslate();
}

void EqPanel::retranslate()
{
    EqBarTexts texts;
    texts.gain = text::text(QStringLiteral("eq.gain"));
    texts.freq = text::text(QStringLiteral("eq.freq"));
    texts.q = text::text(QStringLiteral("eq.q"));
    texts.bypass = text::text(QStringLiteral("eq.bypass"));
    setTexts(texts);
}

void EqPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    // A locked area announces itself by a new palette; the bars draw their own colours.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        checkChanges();
    if (event->type() == QEvent::FontChange)
        fitRows();
    QWidget::changeEvent(event);
}

void EqPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitRows();
}

void EqPanel::fitRows()
{
    const double scale = QFontInfo(font()).pixelSize() / double(kDesignTextSize);
    const auto scaled
        = [scale](int design) { return std::max(1, int(std::lround(design * scale))); };
    // Thin sides leave the bars their room in a narrow window.
    m_row->setContentsMargins(scaled(3), scaled(6), scaled(3), scaled(4));
    if (m_bars.empty())
        return;
    const QMargins margins = m_row->contentsMargins();
    const int available = height() - margins.top() - margins.bottom();
    for (EqBar *bar : m_bars)
        bar->applyMetrics();
    // The first bar, with its captions and scale, is the tallest; what it needs with rows of
    // the design height decides how far the rows of every bar give way.
    EqBar *first = m_bars.front();
    const int design = first->designRowHeight();
    const int need = first->minimumSizeHint().height() + kBoxRows * (design - first->rowHeight());
    int row = design;
    if (need > available)
        row -= (need - available + kBoxRows - 1) / kBoxRows;
    for (EqBar *bar : m_bars)
        bar->setRowHeight(row);

    // The first bar is wider by its captions, so its boxes are as wide as every other bar's.
    constexpr int kStretch = 100;
    const int captions = first->leftLabelWidth();
    const int bars = int(m_bars.size());
    const int each = std::max(1, (width() - margins.left() - margins.right() - captions) / bars);
    m_row->setStretch(0, kStretch * (each + captions) / each);
    for (int i = 1; i < bars; ++i)
        m_row->setStretch(i, kStretch);
    // The stretches alone hand the pixels left over to some bars: a box one pixel narrower
    // than its neighbours drew the same "1.00" in a smaller type, out of line with the row.
    // Capped at the common width, every bar's boxes are alike; the pixels left over go to
    // the two sides alike.
    const int leftOver
        = std::max(0, width() - margins.left() - margins.right() - captions - each * bars);
    m_row->setContentsMargins(margins.left() + leftOver / 2, margins.top(),
        margins.right() + leftOver - leftOver / 2, margins.bottom());
    for (int i = 0; i < bars; ++i) {
        EqBar *bar = m_bars[static_cast<std::size_t>(i)];
        const int cap = i == 0 ? each + captions : each;
        bar->setMaximumWidth(std::max(cap, bar->minimumSizeHint().width()));
    }
}

QSize EqPanel::sizeHint() const
{
    return { 900, 420 };
}

QSize EqPanel::minimumSizeHint() const
{
    QSize size = QWidget::minimumSizeHint();
    if (const EqBar *first = bar(0))
        size.rheight() -= kBoxRows * (first->rowHeight() - first->minimumRowHeight());
    return size;
}

EqBar *EqPanel::bar(int position) const
{
    if (position < 0 || position >= barCount())
        return nullptr;
    return m_bars[static_cast<std::size_t>(position)];
}

void EqPanel::setEqInfoList(std::vector<model::EqBand *> bands)
{
    for (EqBar *bar : m_bars)
        delete bar;
    m_bars.clear();
    m_bands = std::move(bands);
    const model::EqService &eqService = m_services.eqService();
    for (std::size_t i = 0; i < m_bands.size(); ++i) {
        const int position = static_cast<int>(i);
        auto *bar = new EqBar(m_services, this);
        bar->setIndex(position);
        bar->setShowLeftLabel(i == 0);
        bar->setTexts(m_texts);
        bar->setName(QString::fromStdString(eqService.getEQName(position, *m_bands[i])));
        bar->setInfo(m_bands[i]);
        bar->setActive(position == m_index);
        connect(bar, &EqBar::indexChange, this, &EqPanel::eqIndexChange);
        connect(bar, &EqBar::eqChange, this, &EqPanel::eqChange);
        m_row->addWidget(bar, 1);
        m_bars.push_back(bar);
    }
    fitRows();
    Q_EMIT bandsReset();
}

void EqPanel::setEqIndex(int index)
{
    m_index = index;
    for (std::size_t i = 0; i < m_bars.size(); ++i)
        m_bars[i]->setActive(static_cast<int>(i) == index);
}

void EqPanel::setTexts(const EqBarTexts &texts)
{
    m_texts = texts;
    for (EqBar *bar : m_bars)
        bar->setTexts(texts);
}

void EqPanel::checkChanges()
{
    for (EqBar *bar : m_bars)
        bar->refresh();
}

void EqPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.fillRect(rect(), QColor(0x14, 0x14, 0x14));

    // Ten faint guide lines behind the sliders, over 98 % of the width; grey while the panel
    // takes no input, like every other control of a locked area.
    const bool locked = InputDisabler::covers(this) || !isEnabled();
    QColor line = locked ? ControlStyle::kDisabledGrey : QColor(255, 123, 0);
    line.setAlphaF(0.2862745098f);
    const double scale = QFontInfo(font()).pixelSize() / double(kDesignTextSize);
    const int margin = std::max(4, int(std::lround(kGuideMargin * scale)));
    const int left = w / 100;
    const int lineWidth = w * 98 / 100;
    for (int i = 0; i < 10; ++i) {
        const int y = margin + i * (h - 2 * margin) / 9;
        painter.fillRect(left, y, lineWidth, 1, line);
    }

    // The bordered area around the input rows: from just above the first row of boxes (125
    // pixels high at the design size) down to the panel's foot.
    int top = h - kInputAreaHeight;
    if (const EqBar *first = bar(0)) {
        const QWidget *input = first->input(0);
        top = input->mapTo(this, QPoint(0, 0)).y() - std::max(2, int(std::lround(4 * scale)));
    }
    const QRectF inputs(0.5, top + 0.5, w - 1.0, h - top - 1.0);
    painter.setPen(QPen(QColor(0x44, 0x44, 0x44), 1));
    painter.setBrush(QColor(0x1c, 0x1c, 0x1c));
    painter.drawRect(inputs);
}

} // namespace ui
