#pragma once

#include "model/eq/eqband.h"
#include "ui/eq/curve/eqanimation.h"
#include "ui/eq/curve/eqcurvegeometry.h"
#include "ui/eq/curve/eqcurvepainter.h"
#include "ui/eq/curve/eqcurvescene.h"
#include "ui/eq/curve/eqcurvestyle.h"

#include <QPointF>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ui {

class EqPageServices;

// The frequency-response view of one equalizer: grid, band and filter curves, their sum, and a
// draggable handle per band and filter. It edits the panel's band records in place and reports
// every edit through its signals; the panel stores and sends them. Draws in its own frame loop,
// at most one frame per 16.7 ms. UI thread only.
class EqCurveView : public QWidget
{
    Q_OBJECT

public:
    // The owning panel's default band for a position (Ctrl+Enter restores it).
    using DefaultEqFunction = std::function<std::optional<model::EqBand>(int position)>;

    // A channel filter as the panel gives it: frequency and dragging limits in tenths of a hertz.
    struct FilterInput
    {
        std::int32_t frequency = 0;
        std::int32_t min = 100;
        std::int32_t max = 202000;
        std::int32_t slope = 0;
    };

    explicit EqCurveView(EqPageServices &services, QWidget *parent = nullptr);
    ~EqCurveView() override;

    // The time source of the animations and the frame cap; tests give their own.
    void setClock(AnimationClock clock);
    // The style (colours, fonts); the default follows the curve service's options.
    // The style at the design text size; its fonts follow the view's text size.
    void setCurveStyle(const EqCurveStyle &style);

    void setInfoList(std::vector<model::EqBand *> bands);
    const std::vector<model::EqBand *> &infoList() const { return m_infoList; }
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

    int index() const { return m_index; }
    bool isBypassed() const { return m_isBypassed; }
    bool isAutoEq() const { return m_isAutoEq; }
    // Id of the active handle: a band position, HandleState::kHighPassId or kLowPassId; -1 none.
    int activeId() const { return m_activeId; }
    std::optional<FilterInput> highPass() const { return m_highPass; }
    std::optional<FilterInput> lowPass() const { return m_lowPass; }
    const EqCurveGeometry &geometry() const { return m_geometry; }
    const EqCurveScene &scene() const { return m_scene; }
    // Where the handle was drawn last (the circle presses are tested against).
    std::optional<QPointF> handleCenter(int id) const;

    // What assistive clients see and do per handle (bands first, then the high-pass and the
    // low-pass, as the scene orders them). The value is a band's gain or a filter's frequency;
    // setting it travels like a drag of that handle: limited, snapped, and reported.
    [[nodiscard]] int handleCount() const { return int(m_scene.handles.size()); }
    [[nodiscard]] const HandleState *handleAt(int ordinal) const;
    [[nodiscard]] int ordinalOf(int id) const;
    [[nodiscard]] QString handleName(int ordinal) const;
    [[nodiscard]] QString handleValueText(int ordinal) const;
    [[nodiscard]] bool isHandleEditable(int ordinal) const;
    [[nodiscard]] std::int32_t handleValue(int ordinal) const;
    [[nodiscard]] bool handleIsFilter(int ordinal) const;
    [[nodiscard]] std::int32_t handleMinimum(int ordinal) const;
    [[nodiscard]] std::int32_t handleMaximum(int ordinal) const;
    void setHandleValueAsEdit(int ordinal, double value);
    // Selects a handle as a press on it does (without starting a drag).
    void selectHandle(int ordinal);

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
    struct Drag
    {
        int id = -1;
        QPointF pressPosition;
        QPointF pressGlobal;
    };

    double now() const { return m_clock(); }
    void ensureLayout();
    void layoutView();
    // Scales the labels' fonts and the padding to the view's text size (the page's base text
    // size), so a small window keeps a readable strip of plot.
    void applyTextScale();
    void rebuild();
    void applyFilterInput(FilterKind kind);
    void makeActive(int id);
    void select(int id);
    void release(int id);
    void stopDragging();
    void dragTo(const QPointF &position);
    BandHandleState *selectedBand();
    void emitBandChange(BandHandleState &state);
    void emitFilterChange(FilterHandleState &state);
    void stepFilter(FilterHandleState &state, int steps);
    bool handleKey(QKeyEvent *event);
    void announceSelection();
    void announceValue(int id);
    void onFrameTimer();
    bool needsFrame() const;
    void markDirty() { m_dirty = true; }

    EqPageServices &m_services;
    const model::EqService &m_eqService;
    // The labels' fonts and the padding around the plot at the design text size, and as
    // applied for the view's own text size (applyTextScale()).
    EqCurveStyle m_designStyle;
    QMarginsF m_designPadding;
    EqCurveStyle m_style;
    EqCurveGeometry m_geometry;
    EqCurvePainter m_painter;
    EqCurveScene m_scene;
    AnimationClock m_clock;
    FrameGate m_frameGate;
    QTimer m_frameTimer;

    std::vector<model::EqBand *> m_infoList;
    bool m_isSub = false;
    std::optional<FilterInput> m_highPass;
    std::optional<FilterInput> m_lowPass;
    int m_index = 0;
    int m_activeId = -1;
    bool m_isBypassed = false;
    bool m_isAutoEq = false;
    DefaultEqFunction m_defaultEq;
    std::optional<Drag> m_drag;
    bool m_dirty = true;
};

} // namespace ui
