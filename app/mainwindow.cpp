#include "app/mainwindow.h"

#include <QCloseEvent>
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
    // The same drawing as the desktop entry's icon, sharp at every size the desktop asks for.
    setWindowIcon(QIcon(QStringLiteral(":/icons/mz350.svg")));
    setMinimumSize(kMinimumSize);
    resize(kInitialSize);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_mayClose && !m_mayClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::setProductTitle(const QString &title)
{
    m_productTitle = title;
    showTitle();
}

void MainWindow::setTitleNote(const QString &note)
{
    m_titleNote = note;
    showTitle();
}

void MainWindow::showTitle()
{
    setWindowTitle(m_titleNote.isEmpty() || m_productTitle.isEmpty()
            ? m_productTitle
            : m_productTitle + QStringLiteral(" — ") + m_titleNote);
}

} // namespace app
