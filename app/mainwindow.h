#pragma once

#include <QMainWindow>

#include <functional>
#include <utility>

namespace app {

// The program's one top-level window. Its title stays empty until the device session sets it
// through dev_set_title; while a simulator is linked the title says so after the product name.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QSize kInitialSize { 980, 650 };
    static constexpr QSize kMinimumSize { 640, 360 };

    explicit MainWindow(QWidget *parent = nullptr);

    // The title the device session sets ("MZ350", "MZ350-ENG").
    void setProductTitle(const QString &title);
    // What follows it, after " — ": "Simulated processor" while a simulator is linked; empty
    // for nothing.
    void setTitleNote(const QString &note);

    // Asked when the window is closed by the desktop (its title-bar X): false keeps the window
    // open (the guard may go on to ask and end the program itself). None closes at once.
    void setCloseGuard(std::function<bool()> mayClose) { m_mayClose = std::move(mayClose); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showTitle();

    QString m_productTitle;
    QString m_titleNote;
    std::function<bool()> m_mayClose;
};

} // namespace app
