#pragma once

#include <QObject>

namespace ui {

// What the effect panel remembers between its openings for the program's run: the EQ type last
// chosen and the reverb model whose values were last put into the effect section. The panel is
// made and destroyed with its tab, so the page's EqPageServices keep this. UI thread only.
class EffectPanelState : public QObject
{
    Q_OBJECT

public:
    static constexpr int kNoModel = -1;

    explicit EffectPanelState(QObject *parent = nullptr);

    // 0 echo EQ, 1 reverb EQ, 2 effect EQ.
    [[nodiscard]] int selectedEqType() const { return m_selectedEqType; }
    void setSelectedEqType(int type) { m_selectedEqType = type; }
    // kNoModel until a tree was first shown.
    [[nodiscard]] int lastAppliedModel() const { return m_lastAppliedModel; }
    void setLastAppliedModel(int model) { m_lastAppliedModel = model; }

private:
    int m_selectedEqType = 0;
    int m_lastAppliedModel = kNoModel;
};

} // namespace ui
