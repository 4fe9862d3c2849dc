#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace ui {

// The window-wide input rules of the device page, seen before any widget of its window: no
// context menu ever opens, and Ctrl+S is taken before any other handler (a text field's own
// shortcuts included) to show the speaker effect panel. Installed on the application while the
// page lives; UI thread only.
class PageKeyFilter : public QObject
{
    Q_OBJECT

public:
    explicit PageKeyFilter(QWidget *page);
    ~PageKeyFilter() override;

Q_SIGNALS:
    void speakerEffectRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_page;
};

} // namespace ui
