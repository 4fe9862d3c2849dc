#pragma once

#include <QString>

#include <cstdint>

class QWidget;

namespace model {
class EqService;
}

namespace ui {

class EqHandleModel;
struct HandleState;

// What assistive clients see and do per handle of a curve view, by ordinal (bands first, then
// the high-pass and the low-pass, as the scene orders them), and the announcements of selection
// and value changes. The value is a band's gain or a filter's frequency; setting it travels like
// a drag of that handle: limited, snapped, and reported. Owned by the view; UI thread only.
class EqCurveAccess
{
public:
    EqCurveAccess(QWidget &view, EqHandleModel &model, const model::EqService &eqService);

    [[nodiscard]] int handleCount() const;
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

    // Tells an active reader which handle is selected (while the view has the focus), and that
    // a handle's value and description changed.
    void announceSelection() const;
    void announceValue(int id) const;

private:
    QWidget &m_view;
    EqHandleModel &m_model;
    const model::EqService &m_eqService;
};

} // namespace ui
