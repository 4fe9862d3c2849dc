#include "app/startsequence.h"

#include "ui/shell/splashscreen.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QStyleHints>

#include <utility>

namespace app {

namespace {

// The control Qt itself would give the focus to when the window became active: the first one
// after the window in the focus chain that takes the focus by Tab.
void focusFirstControl(QWidget &window)
{
    const Qt::FocusPolicy wanted
        = QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls
        ? Qt::TabFocus
        : Qt::StrongFocus;
    for (QWidget *next = window.nextInFocusChain(); next && next != &window;
         next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & wanted) == wanted && !next->focusProxy()
            && next->isVisibleTo(&window) && next->isEnabled()) {
            next->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
}

} // namespace

void showSplashThenContent(QMainWindow &window, std::function<QWidget *(QWidget *parent)> content)
{
    auto *splash = new ui::SplashScreen;
    window.setCentralWidget(splash);
    QObject::connect(
        splash, &ui::SplashScreen::drawn, &window, [&window, make = std::move(content)] {
            QWidget *made = make(&window);
            // The splash goes on the next turn.
            window.setCentralWidget(made);
            made->show();
            // Qt chose the focus when the window became active, while only the splash was there.
            if (window.isActiveWindow() && !window.focusWidget())
                focusFirstControl(window);
        });
    window.show();
}

} // namespace app
