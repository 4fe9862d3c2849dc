#include "app/mainwindow.h"

#include <QIcon>

// The icon lives in a static library's resources, which the linker drops unless registered.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace app {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    initResources();
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QString());
    setWindowIcon(QIcon(QStringLiteral(":/icons/mz350.png")));
    setMinimumSize(kMinimumSize);
    resize(kInitialSize);
}

} // namespace app
