#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace ui {

// The window-wide input rules of the device page, seen before any widget of its window: no
// context menu ever opens, and Ctrl+S is taken before any other handler (a text field's own
// shortcuts included) to show the speaker effect panel. So are Ctrl+Tab and Ctrl+Page Down (the
// next tab), Ctrl+Shift+Tab and Ctrl+Page Up (the previous one), and F10 or Alt pressed and
// released alone (the menus). Installed on the application while the page lives; UI thread only.
class PageKeyFilter : public QObject
{
    Q_OBJECT

public:
    explicit PageKeyFilter(QWidget *page);
    ~PageKeyFilter() override;

Q_SIGNALS:
    void speakerEffectRequested();
    // +1 for the next tab, -1 for the previous one.
    void tabStepRequested(int step);
    void menusRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool altReleased(const QKeyEvent &key);

    QPointer<QWidget> m_page;
    // Alt is down and no other key came since: its release opens the menus.
    bool m_altAlone = false;
};

} // namespace ui
