#include "ui/base/qtplatform.h"

#include "ui/base/rememberedsettings.h"

#include <QApplication>
#include <QCoroFuture>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QRegularExpression>

#include <memory>

namespace ui {

namespace {

// Opens the dialog window-modal and completes when it is closed or destroyed with its parent,
// so a caller never waits for a box that no longer exists.
QCoro::Task<> closedOrGone(QDialog *dialog)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    const auto end = [promise] {
        if (!promise->future().isFinished())
            promise->finish();
    };
    QObject::connect(dialog, &QDialog::finished, end);
    QObject::connect(dialog, &QObject::destroyed, end);
    const QFuture<void> done = promise->future();
    dialog->open();
    co_await done;
}

void dispose(QDialog *dialog)
{
    if (dialog)
        dialog->deleteLater();
}

QMessageBox::Icon iconOf(Platform::MessageKind kind)
{
    switch (kind) {
    case Platform::MessageKind::Plain:
        return QMessageBox::NoIcon;
    case Platform::MessageKind::Information:
        return QMessageBox::Information;
    case Platform::MessageKind::Warning:
        return QMessageBox::Warning;
    case Platform::MessageKind::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// A box or file dialog opened while a modal dialog is up (the System dialog reporting a wrong
// password) belongs to that dialog: parented to the window beneath, it would be blocked by the
// dialog and take no keys, and closing it would hand the focus to the window beneath.
QWidget *ownerFor(QWidget *parent)
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal ? modal : parent;
}

QString titleFor(QWidget *parent)
{
    return parent ? parent->window()->windowTitle() : QString();
}

// The first "*.ext" of a filter such as "Sound palette(*.sp)": a name typed without it is given
// it, so the saved file shows up when the same filter opens it again.
QString suffixOf(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral(R"(\*\.(\w+))"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Qt's own caption of a standard button, in the language of Qt's translation in force, without
// its shortcut mark: "&Yes" reads "Yes", "是(&Y)" reads "是".
void withoutShortcutMark(QAbstractButton *button)
{
    static const QRegularExpression bracketedMark(QStringLiteral(R"(\(&[^)]\))"));
    QString caption = button->text();
    caption.remove(bracketedMark);
    caption.remove(u'&');
    button->setText(caption);
}

} // namespace

QtPlatform::QtPlatform(RememberedSettings *remembered)
    : m_remembered(remembered)
{ }

QCoro::Task<std::optional<QString>> QtPlatform::chooseFile(
    QWidget *parent, QString caption, QString filter, QFileDialog::AcceptMode mode)
{
    const QString kind = suffixOf(filter);
    QString folder = m_lastFolders.value(kind);
    if (folder.isEmpty() && m_remembered)
        folder = m_remembered->folder(kind);
    QPointer<QFileDialog> dialog = new QFileDialog(ownerFor(parent), caption, folder, filter);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(
        mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (mode == QFileDialog::AcceptSave)
        dialog->setDefaultSuffix(suffixOf(filter));
    co_await closedOrGone(dialog);
    std::optional<QString> chosen;
    if (dialog && dialog->result() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        chosen = dialog->selectedFiles().constFirst();
        const QString chosenFolder = QFileInfo(*chosen).absolutePath();
        m_lastFolders.insert(kind, chosenFolder);
        if (m_remembered)
            m_remembered->setFolder(kind, chosenFolder);
    }
    dispose(dialog);
    co_return chosen;
}

QCoro::Task<> QtPlatform::showMessage(QWidget *parent, MessageKind kind, QString text)
{
    QPointer<QMessageBox> box
        = new QMessageBox(iconOf(kind), titleFor(parent), text, QMessageBox::Ok, ownerFor(parent));
    co_await closedOrGone(box);
    dispose(box);
}

QCoro::Task<> QtPlatform::showClosableMessage(
    QWidget *parent, MessageKind kind, QString text, QPointer<QObject> closer)
{
    if (!closer)
        co_return;
    QPointer<QMessageBox> box
        = new QMessageBox(iconOf(kind), titleFor(parent), text, QMessageBox::Ok, ownerFor(parent));
    QObject::connect(closer, &QObject::destroyed, box, [box] {
        if (box)
            box->reject();
    });
    co_await closedOrGone(box);
    dispose(box);
}

QCoro::Task<bool> QtPlatform::askYesNo(QWidget *parent, QString question)
{
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Question, titleFor(parent), question,
        QMessageBox::Yes | QMessageBox::No, ownerFor(parent));
    QPointer<QAbstractButton> yes = box->button(QMessageBox::Yes);
    withoutShortcutMark(yes);
    withoutShortcutMark(box->button(QMessageBox::No));
    box->setEscapeButton(QMessageBox::No);
    // Every question asks before overwriting something; Enter must not be the way to do it.
    box->setDefaultButton(QMessageBox::No);
    co_await closedOrGone(box);
    const bool answer = box && yes && box->clickedButton() == yes;
    dispose(box);
    co_return answer;
}

QCoro::Task<std::optional<QString>> QtPlatform::openFileName(
    QWidget *parent, QString caption, QString filter)
{
    return chooseFile(parent, std::move(caption), std::move(filter), QFileDialog::AcceptOpen);
}

QCoro::Task<std::optional<QString>> QtPlatform::saveFileName(
    QWidget *parent, QString caption, QString filter)
{
    return chooseFile(parent, std::move(caption), std::move(filter), QFileDialog::AcceptSave);
}

void QtPlatform::exit(int status)
{
    QCoreApplication::exit(status);
}

} // namespace ui
