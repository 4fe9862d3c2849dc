#include "app/mainwindow.h"

#include <QIcon>
#include <QLabel>

namespace app {

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QString());
    setWindowIcon(QIcon(QStringLiteral(":/icons/mz350.png")));
    setMinimumSize(kMinimumSize);
    resize(kInitialSize);

    auto *placeholder = new QLabel(tr("MZ350"), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
}

} // namespace app
