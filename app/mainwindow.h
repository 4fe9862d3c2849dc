#pragma once

#include <QMainWindow>

namespace app {

// The program's one top-level window. Its title stays empty until the device session sets it
// through dev_set_title.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QSize kInitialSize { 980, 650 };
    static constexpr QSize kMinimumSize { 640, 360 };

    explicit MainWindow(QWidget *parent = nullptr);
};

} // namespace app
