#pragma once

#include "model/params/parametertree.h"
#include "model/params/reverbpresets.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <string_view>

namespace device {

class RequestEngine;

// The processor's parameters as the screens see them: the sing and dance trees (dance sharing
// every plain field but the filter frequency, type and slope ones, and the mic1, mic3, effect,
// rec1, rec2 and system sections), which of them is active, the sub control mode and the reverb
// presets. Every change a control makes goes through here, so each one is announced:
// fieldChanged for one field of the active tree, treeReplaced when the active tree is another
// or was reloaded as a whole. UI thread only; the engine, when given, must outlive it.
class SessionTrees : public QObject
{
    Q_OBJECT

public:
    // Sections that the dance tree takes over from the sing tree as a whole.
    static constexpr std::array<std::string_view, 6> kSharedSections
        = { "mic1", "mic3", "effect", "rec1", "rec2", "system" };

    explicit SessionTrees(RequestEngine *engine, QObject *parent = nullptr);

    model::ParameterTree &singTree() { return m_sing; }
    model::ParameterTree &danceTree() { return m_dance; }
    // The active tree: sing when singMode is 0, else dance.
    model::ParameterTree &active() { return m_singMode == 0 ? m_sing : m_dance; }
    [[nodiscard]] const model::ParameterTree &active() const
    {
        return m_singMode == 0 ? m_sing : m_dance;
    }
    model::ReverbPresets &reverbPresets() { return m_reverbPresets; }

    // Installs a tree as the dance tree, sharing the sing tree's fields as described above.
    // Announces nothing: the caller knows when the replacement is complete.
    void installDanceTree(model::ParameterTree tree);
    // The same sharing on trees of their own: the dance tree takes the sing tree's fields.
    static void shareWithSing(const model::ParameterTree &sing, model::ParameterTree &dance);

    // The value of a plain field of the active tree; 0 when the path names none.
    [[nodiscard]] int fieldValue(std::string_view path) const;
    // Stores the value in the active tree's plain field and writes it through writeField.
    void setFieldValue(std::string_view path, int value);
    // Announces the active tree's field at a path as changed and hands it to the write channel
    // (live edit). A control that edited a band or level in place calls this.
    void writeField(std::string_view path);
    // Stores the value and announces it without writing: for an operation that sends the field
    // itself and awaits the answer.
    void storeValue(std::string_view path, int value);

    [[nodiscard]] int singMode() const { return m_singMode; }
    // Stores and writes system.singMode, announces the now active tree, then sets the sub
    // control mode to 1 when v > 1, else 0 (writing system.subCtrlMode).
    void setSingMode(int v);
    [[nodiscard]] int subControlMode() const { return m_subControlMode; }
    [[nodiscard]] bool isAutoEq() const { return m_subControlMode == 1; }
    // Stores and writes system.subCtrlMode and announces it.
    void setSubControlMode(int v);

    // After the trees were read or copied in: takes the sing/dance and sub control flags from the
    // tree without writing them, then announces the active tree.
    void adoptReplacedTrees();
    // Announces the active tree after its values were replaced in place (a preset file).
    void announceTreeReplaced();
    // Announces the sub control mode as it stands (after a synchronisation).
    void announceSubControlMode();
    // Copies the active effect section's reverb values into the CUSTOM reverb preset.
    void refreshCustomReverb();

Q_SIGNALS:
    void fieldChanged(const QString &path, model::ParameterTree *active);
    void treeReplaced(model::ParameterTree *active);
    void singModeChanged(int singMode);
    void subControlModeChanged(int mode);

private:
    // The active tree's plain field at a path, stored; false when there is none.
    bool store(std::string_view path, int value);

    QPointer<RequestEngine> m_engine;
    model::ParameterTree m_sing;
    model::ParameterTree m_dance;
    model::ReverbPresets m_reverbPresets;
    int m_singMode = 0;
    int m_subControlMode = 0;
};

} // namespace device
