// mz350-bare-window: the yardstick for the program's first frame. A plain QApplication shows
// an empty QWidget at the program's start size, prints the time from the process's start to its
// first painted frame the same way the program does, and ends. scripts/measure-startup starts
// both alike and compares.
#include "app/firstframereport.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(980, 650);
    new app::FirstFrameReport(
        QByteArrayLiteral("mz350-bare-window"), [] { QCoreApplication::exit(0); }, &window);
    window.show();
    return QApplication::exec();
}
