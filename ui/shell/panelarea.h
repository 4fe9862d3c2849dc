#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace ui {

// The area right of the left bar that shows one panel at a time. A panel is made when it is
// chosen and destroyed when another one is, so each panel lives only while it is shown. UI
// thread only.
class PanelArea : public QWidget
{
    Q_OBJECT

public:
    using Factory = std::function<QWidget *(int index, QWidget *parent)>;

    explicit PanelArea(Factory factory, QWidget *parent = nullptr);

    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] QWidget *current() const { return m_current; }
    // Replaces the shown panel by a new one of this index (nothing when it is shown already).
    void showPanel(int index);

Q_SIGNALS:
    void panelShown(int index);

private:
    // The new panel's first control in the Tab order takes the focus.
    void focusFirstControl();

    Factory m_factory;
    QPointer<QWidget> m_current;
    int m_index = -1;
};

} // namespace ui
