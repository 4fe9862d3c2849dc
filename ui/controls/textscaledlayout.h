#pragma once

#include <QObject>
#include <QPointer>

class QLayout;
class QWidget;

namespace ui {

// Keeps a layout's margins and spacing, drawn for the design text size, in proportion to the
// text size of the widget it lays out, now and after every change of that widget's font (the
// page's text size follows the window) or parent. A child of the widget; UI thread.
class TextScaledLayout : public QObject
{
    Q_OBJECT

public:
    // The style's own margin or spacing, looked up on the widget.
    static constexpr int kStyleMetric = -1;

    static void apply(QWidget *widget, QLayout *layout, int designMargin = kStyleMetric,
        int designSpacing = kStyleMetric);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TextScaledLayout(QWidget *widget, QLayout *layout, int designMargin, int designSpacing);
    void update();

    QWidget *m_widget;
    QPointer<QLayout> m_layout;
    int m_margin;
    int m_spacing;
};

} // namespace ui
