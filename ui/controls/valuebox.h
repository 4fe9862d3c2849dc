#pragma once

#include <QLineEdit>
#include <QPointer>

namespace ui {

class SteppableControl;

// The small number field beside a slider. Read-only until clicked (when editable; a click
// selects the number, so typing replaces it), outside the Tab order; leaving it or pressing Enter
// ends the edit: unreadable or unchanged text brings the old text back, anything else is clamped
// and written to the control. A box that only shows its value has no frame and no field
// background and never selects its text, so it does not invite typing. Child of its control;
// UI thread.
class ValueBox : public QLineEdit
{
    Q_OBJECT

public:
    // `owner` is the control's widget: it takes the focus back after Enter.
    ValueBox(SteppableControl &control, QWidget *owner, QWidget *parent = nullptr);

    // A box that is not editable only shows the value (the plain volume slider's); it loses
    // its frame and field colour for good.
    void setEditable(bool editable);
    [[nodiscard]] bool isEditable() const { return m_editable; }
    [[nodiscard]] bool isEditing() const { return m_editing; }
    // Shows a value's text; kept back while the user is typing and shown when the edit ends.
    void showValueText(const QString &text);

    // Starts an edit as a click does.
    void beginEdit();
    // Ends it as leaving the box does.
    void endEdit();

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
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
