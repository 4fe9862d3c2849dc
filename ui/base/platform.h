#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

namespace ui {

// The native boxes, file dialogs and process exit the screens need. The program uses the Qt
// implementation; tests put in a double that answers at once, so no test waits on a modal box.
class Platform
{
public:
    enum class MessageKind { Plain, Information, Warning, Error };

    virtual ~Platform() = default;

    // Shows a native modal message box; completes when the user dismisses it. Callers that must
    // not wait simply do not co_await it.
    virtual QCoro::Task<> showMessage(QWidget *parent, MessageKind kind, QString text) = 0;
    // As showMessage, for a box about a state that may end by itself (the link lost): it also
    // goes, and the task completes, when `closer` is destroyed (at once when it is null).
    virtual QCoro::Task<> showClosableMessage(
        QWidget *parent, MessageKind kind, QString text, QPointer<QObject> closer)
        = 0;
    // A native question with the buttons "Yes" and "No"; true for Yes.
    virtual QCoro::Task<bool> askYesNo(QWidget *parent, QString question) = 0;
    // A file chosen to open or to save to (filter as QFileDialog takes it); nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> openFileName(
        QWidget *parent, QString caption, QString filter)
        = 0;
    virtual QCoro::Task<std::optional<QString>> saveFileName(
        QWidget *parent, QString caption, QString filter)
        = 0;
    // Ends the program with this status.
    virtual void exit(int status) = 0;
};

} // namespace ui
