#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPalette>
#include <QPointer>
#include <QWidget>

namespace ui {

// Makes an area of the screen refuse input while switched on: every mouse press, click, wheel
// turn and key press inside it (except Tab, so the focus still travels through) is swallowed
// before it reaches a control, and the area is drawn grey with the slider handles hidden. The
// controls ask covers() while painting. Child of its area; UI thread.
class InputDisabler : public QObject
{
    Q_OBJECT

public:
    explicit InputDisabler(QWidget *area);

    void setOn(bool on);
    [[nodiscard]] bool isOn() const { return m_on; }

    // Whether the widget lies in an area whose input is switched off.
    [[nodiscard]] static bool covers(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);
    void repaint();

    QPointer<QWidget> m_area;
    QPalette m_palette;
    // Qt moves the focus to a clicked widget before any filter sees the press; while the area
    // is off its widgets lose click focus (Tab focus stays) and get it back afterwards.
    QList<QPair<QPointer<QWidget>, Qt::FocusPolicy>> m_clickFocus;
    bool m_on = false;
};

} // namespace ui
