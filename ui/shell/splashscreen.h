#pragma once

#include <QWidget>

namespace ui {

// The black cover with "Loading..." that hides the window until the page has been drawn once.
// Announces its first drawing on the next turn of the event loop, when the frame is on screen.
class SplashScreen : public QWidget
{
    Q_OBJECT

public:
    explicit SplashScreen(QWidget *parent = nullptr);

Q_SIGNALS:
    void drawn();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_drawn = false;
};

} // namespace ui
