#pragma once

#include "ui/eq/eqedittarget.h"
#include "ui/eq/eqgainslider.h"

#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;

namespace ui {

class EqEditInput;
class EqPageServices;
class EqTypeIcon;

// Captions of an EQ bar's rows, from the page's text table.
struct EqBarTexts
{
    QString gain = QStringLiteral("Gain");
    QString freq = QStringLiteral("Freq");
    QString q = QStringLiteral("Q");
    QString bypass = QStringLiteral("BYP");
};

// One band of an EQ panel as a vertical strip: caption, filter-type icons, gain slider with tick
// marks, gain/frequency/Q boxes and the bypass box. Edits the panel's band record in place and
// reports each edit; a bypassed band takes pointer input only on its type icons and bypass box.
// Owned by its panel; UI thread.
class EqBar : public QWidget, public EqEditTarget
{
    Q_OBJECT

public:
    explicit EqBar(EqPageServices &services, QWidget *parent = nullptr);

    void setInfo(model::EqBand *band);
    [[nodiscard]] model::EqBand *info() const override { return m_info; }
    void setName(const QString &name);
    void setIndex(int index) { m_index = index; }
    [[nodiscard]] int index() const { return m_index; }
    void setShowLeftLabel(bool show);
    [[nodiscard]] bool showLeftLabel() const { return m_showLeftLabel; }
    void setActive(bool active);
    [[nodiscard]] bool isActive() const { return m_active; }
    void setTexts(const EqBarTexts &texts);

    // Height of the box rows: the design height for the bar's text size, or less (down to the
    // text's own height) when the panel has no room for more.
    [[nodiscard]] int designRowHeight() const { return m_designRow; }
    [[nodiscard]] int minimumRowHeight() const { return m_minimumRow; }
    [[nodiscard]] int rowHeight() const { return m_row; }
    void setRowHeight(int height);
    // Width of the scale and row captions column (0 without them).
    [[nodiscard]] int leftLabelWidth() const;
    // Row heights, icon sizes and spacing follow the bar's text size, so a small window gets a
    // compact bar instead of a squeezed one.
    void applyMetrics();

    // Shows the band's current values; texts being typed stay unless their value changed.
    void refresh();

    // Reports an edit: indexChange, then eqChange.
    void emitChange() override;
    void handleTypeChange(int type);
    void handleValueChange(int gain);
    void handleBypassChange(bool bypassed);

    // Tick marks over the gain range: a major tick every sixth of the range, minor ticks every
    // third of a major step where no major tick lies.
    static std::vector<EqGainSlider::Tick> getTicks(int gainMin, int gainMax);

    [[nodiscard]] EqGainSlider *slider() const { return m_slider; }
    [[nodiscard]] EqEditInput *input(int row) const
    {
        return m_inputs[static_cast<std::size_t>(row)];
    }
    [[nodiscard]] EqTypeIcon *typeIcon(int type) const
    {
        return m_typeIcons[static_cast<std::size_t>(type)];
    }
    [[nodiscard]] QCheckBox *bypassBox() const { return m_bypass; }

Q_SIGNALS:
    void indexChange(int position);
    void eqChange(int position, model::EqBand *band);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void makeLeftLabels();
    void writeRowCaptions();
    void applyBypassLook(bool bypassed);
    void applyAccessibleNames();
    void applyAccent();

    EqPageServices &m_services;
    model::EqBand *m_info = nullptr;
    int m_index = 0;
    bool m_showLeftLabel = false;
    bool m_active = false;
    QLabel *m_caption = nullptr;
    std::array<EqTypeIcon *, 3> m_typeIcons {};
    EqGainSlider *m_slider = nullptr;
    EqBarTexts m_texts;
    // The scale and the row captions, made for the first bar only; null on the others.
    QWidget *m_scale = nullptr;
    std::array<EqEditInput *, 3> m_inputs {};
    std::array<QLabel *, 4> m_rowCaptions {};
    QCheckBox *m_bypass = nullptr;
    QGridLayout *m_grid = nullptr;
    int m_metricsFor = 0;
    int m_designRow = 24;
    int m_minimumRow = 12;
    int m_row = 0;
};

} // namespace ui
