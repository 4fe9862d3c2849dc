#pragma once

#include "ui/eq/eqbar.h"

#include <QWidget>

#include <vector>

class QHBoxLayout;

namespace model {
class EqBand;
}

namespace ui {

class EqPageServices;

// The row of EQ bars under a curve, one per band, edited in place. It reports edits and
// selections to its owning panel, which stores, sends and records them; it knows nothing of the
// device. Owned by that panel; UI thread.
class EqPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kInputAreaHeight = 125;

    explicit EqPanel(EqPageServices &services, QWidget *parent = nullptr);

    // A new band list (a new tree, a preset): the bars are built anew.
    void setEqInfoList(std::vector<model::EqBand *> bands);
    [[nodiscard]] const std::vector<model::EqBand *> &eqInfoList() const { return m_bands; }
    void setEqIndex(int index);
    [[nodiscard]] int eqIndex() const { return m_index; }
    void setTexts(const EqBarTexts &texts);

    // The bars show the bands' values again (edits made elsewhere, such as on the curve; a new
    // look).
    void checkChanges();

    [[nodiscard]] int barCount() const { return static_cast<int>(m_bars.size()); }
    [[nodiscard]] EqBar *bar(int position) const;

    [[nodiscard]] QSize sizeHint() const override;
    // With the box rows as low as their text allows: the panel adapts its rows to the height
    // it is given.
    [[nodiscard]] QSize minimumSizeHint() const override;

Q_SIGNALS:
    void eqChange(int position, model::EqBand *band);
    void eqIndexChange(int position);
    // The bars were rebuilt for a new band list.
    void bandsReset();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void retranslate();
    // Lowers the bars' box rows as far as needed (not below their text) for the bars to fit
    // the panel's height.
    void fitRows();

    EqPageServices &m_services;
    std::vector<model::EqBand *> m_bands;
    std::vector<EqBar *> m_bars;
    QHBoxLayout *m_row = nullptr;
    EqBarTexts m_texts;
    int m_index = 0;
};

} // namespace ui
