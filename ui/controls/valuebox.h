#pragma once

#include <QLineEdit>
#include <QPointer>

namespace ui {

class SteppableControl;

// The small number field beside a slider. Read-only until double-clicked (when editable), outside
// the Tab order; leaving it or pressing Enter ends the edit: unreadable or unchanged text brings
// the old text back, anything else is clamped and written to the control. Child of its control;
// UI thread.
class ValueBox : public QLineEdit
{
    Q_OBJECT

public:
    // `owner` is the control's widget: it takes the focus back after Enter.
    ValueBox(SteppableControl &control, QWidget *owner, QWidget *parent = nullptr);

    // A box that is not editable only shows the value (the plain volume slider's).
    void setEditable(bool editable) { m_editable = editable; }
    [[nodiscard]] bool isEditable() const { return m_editable; }
    [[nodiscard]] bool isEditing() const { return m_editing; }
    // Shows a value's text; kept back while the user is typing and shown when the edit ends.
    void showValueText(const QString &text);

    // Starts an edit as a double-click does.
    void beginEdit();
    // Ends it as leaving the box does.
    void endEdit();

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    SteppableControl &m_control;
    QPointer<QWidget> m_owner;
    QString m_shown;
    QString m_rememberedText;
    double m_rememberedValue = 0;
    bool m_editable = true;
    bool m_editing = false;
};

} // namespace ui
