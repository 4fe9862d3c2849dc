#include "ui/eq/eqpanel.h"

#include "model/eq/eqband.h"
#include "model/eq/eqservice.h"
#include "ui/controls/controlstyle.h"
#include "ui/controls/inputdisabler.h"
#include "ui/eq/eqpageservices.h"
#include "ui/text/text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace ui {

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
    QWidget::changeEvent(event);
}

QSize EqPanel::sizeHint() const
{
    return { 900, 420 };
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
    const int margin = 30;
    const int left = w / 100;
    const int lineWidth = w * 98 / 100;
    for (int i = 0; i < 10; ++i) {
        const int y = margin + i * (h - 2 * margin) / 9;
        painter.fillRect(left, y, lineWidth, 1, line);
    }

    // The bordered area around the input rows.
    const QRectF inputs(0.5, h - kInputAreaHeight + 0.5, w - 1.0, kInputAreaHeight - 1.0);
    painter.setPen(QPen(QColor(0x44, 0x44, 0x44), 1));
    painter.setBrush(QColor(0x1c, 0x1c, 0x1c));
    painter.drawRect(inputs);
}

} // namespace ui
