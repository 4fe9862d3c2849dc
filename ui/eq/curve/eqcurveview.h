#pragma once

#include "model/eq/eqband.h"
#include "ui/eq/curve/eqanimation.h"
#include "ui/eq/curve/eqcurveaccess.h"
#include "ui/eq/curve/eqcurvegeometry.h"
#include "ui/eq/curve/eqcurvekeys.h"
#include "ui/eq/curve/eqcurvepainter.h"
#include "ui/eq/curve/eqcurvepointer.h"
#include "ui/eq/curve/eqcurvescene.h"
#include "ui/eq/curve/eqcurvestyle.h"
#include "ui/eq/curve/eqframeloop.h"
#include "ui/eq/curve/eqhandlemodel.h"

#include <QPointF>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

namespace ui {

class EqPageServices;

// The frequency-response view of one equalizer: grid, band and filter curves, their sum, and a
// draggable handle per band and filter. It edits the panel's band records in place and reports
// every edit through its signals; the panel stores and sends them. The widget only hands its
// events to the pieces it owns: the handle model, pointer, keys, frame loop, accessibility, and
// the painter with its geometry and style. UI thread only.
class EqCurveView : public QWidget
{
    Q_OBJECT

public:
    using DefaultEqFunction = EqCurveKeys::DefaultEqFunction;
    using FilterInput = EqFilterInput;

    explicit EqCurveView(EqPageServices &services, QWidget *parent = nullptr);
    ~EqCurveView() override;

    // The time source of the animations and the frame cap; tests give their own.
    void setClock(AnimationClock clock);
    // The style (colours, fonts) at the design text size; its fonts follow the view's text size.
    // The default follows the curve service's options.
    void setCurveStyle(const EqCurveStyle &style);

    void setInfoList(std::vector<model::EqBand *> bands);
    const std::vector<model::EqBand *> &infoList() const { return m_model.infoList(); }
    void setIsSub(bool isSub);
    // Without a filter the view has no handle for it.
    void setHighPass(std::optional<FilterInput> filter);
    void setLowPass(std::optional<FilterInput> filter);
    void setHpfFreq(std::int32_t frequency);
    void setLpfFreq(std::int32_t frequency);
    void setHpfSlope(std::int32_t slope);
    void setLpfSlope(std::int32_t slope);
    void setIndex(int index);
    void setIsBypassed(bool bypassed);
    void setIsAutoEq(bool autoEq);
    void setDefaultEq(DefaultEqFunction defaultEq);

    int index() const { return m_model.index(); }
    bool isBypassed() const { return m_isBypassed; }
    bool isAutoEq() const { return m_model.isAutoEq(); }
    // Id of the active handle: a band position, HandleState::kHighPassId or kLowPassId; -1 none.
    int activeId() const { return m_model.activeId(); }
    std::optional<FilterInput> highPass() const { return m_model.filter(FilterKind::High); }
    std::optional<FilterInput> lowPass() const { return m_model.filter(FilterKind::Low); }
    const EqCurveGeometry &geometry() const { return m_geometry; }
    // The colours, sizes and fonts as drawn at the view's text size.
    const EqCurveStyle &curveStyle() const { return m_style; }
    const EqCurveScene &scene() const { return m_model.scene(); }
    // Where the handle was drawn last (the circle presses are tested against).
    std::optional<QPointF> handleCenter(int id) const { return m_model.handleCenter(id); }
    // What assistive clients see and do per handle.
    EqCurveAccess &access() { return m_access; }
    const EqCurveAccess &access() const { return m_access; }

    // Updates every curve and paints one frame at the view's current size into the painter.
    void paintFrame(QPainter &painter);

    QSize sizeHint() const override;
    // The labels' padding above and below the plot and a readable strip of plot between.
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void eqChange(int position, model::EqBand *band);
    void indexChange(int position);
    void hpfFreqChange(int frequency);
    void lpfFreqChange(int frequency);

protected:
    // Tooltips name the handle under the pointer with its frequency, gain and Q.
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void ensureLayout();
    void layoutView();
    // Scales the labels' fonts and the padding to the view's text size (the page's base text
    // size), so a small window keeps a readable strip of plot.
    void applyTextScale();

    const model::EqService &m_eqService;
    // The labels' fonts and the padding around the plot at the design text size, and as
    // applied for the view's own text size (applyTextScale()).
    EqCurveStyle m_designStyle;
    QMarginsF m_designPadding;
    EqCurveStyle m_style;
    EqCurveGeometry m_geometry;
    EqCurvePainter m_painter;
    AnimationClock m_clock;
    EqHandleModel m_model;
    EqCurvePointer m_pointer;
    EqCurveKeys m_keys;
    EqCurveAccess m_access;
    EqFrameLoop m_frameLoop;
    bool m_isBypassed = false;
};

} // namespace ui
