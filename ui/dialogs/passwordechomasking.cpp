/*
 * Puts a handler in front of Qt's accessibility updates that swaps the text in a masked line
 * edit's events for mask characters. filterEvent() asks maskedPasswordEvent() for a replacement
 * and passes it, or the event itself, to forward(), which calls the handler found at installation
 * or, if there was none, Qt's own delivery.
 */
#include "ui/dialogs/passwordechomasking.h"

#include <QAccessible>
#include <QLineEdit>
#include <QStyle>

namespace ui {

namespace {

QAccessible::UpdateHandler previousHandler = nullptr;

QString masked(const QLineEdit &field, const QString &text)
{
    if (field.echoMode() == QLineEdit::NoEcho)
        return {};
    const QChar mask(
        field.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &field));
    // One mask character for each character of the text: four digits come out as four masks, so
    // only the length is told.
    return { text.size(), mask };
}

// Declared ahead because forward() has to install this handler again.
void filterEvent(QAccessibleEvent *event);

void forward(QAccessibleEvent *event)
{
    if (previousHandler) {
        previousHandler(event);
        return;
    }
    // Qt hands an event to the platform's bridge only while no handler is installed.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&filterEvent);
}

void filterEvent(QAccessibleEvent *event)
{
    // The replacement is owned here and must outlive the call to forward(), which gets a bare
    // pointer.
    const std::unique_ptr<QAccessibleEvent> replacement = maskedPasswordEvent(*event);
    forward(replacement ? replacement.get() : event);
}

} // namespace

std::unique_ptr<QAccessibleEvent> maskedPasswordEvent(const QAccessibleEvent &event)
{
    auto *field = qobject_cast<QLineEdit *>(event.object());
    if (!field || field->echoMode() == QLineEdit::Normal)
        return nullptr;
    switch (event.type()) {
    case QAccessible::TextInserted: {
        const auto &inserted = static_cast<const QAccessibleTextInsertEvent &>(event);
        return std::make_unique<QAccessibleTextInsertEvent>(
            field, inserted.changePosition(), masked(*field, inserted.textInserted()));
    }
    case QAccessible::TextRemoved: {
        const auto &removed = static_cast<const QAccessibleTextRemoveEvent &>(event);
        return std::make_unique<QAccessibleTextRemoveEvent>(
            field, removed.changePosition(), masked(*field, removed.textRemoved()));
    }
    case QAccessible::TextUpdated: {
        const auto &updated = static_cast<const QAccessibleTextUpdateEvent &>(event);
        return std::make_unique<QAccessibleTextUpdateEvent>(field, updated.changePosition(),
            masked(*field, updated.textRemoved()), masked(*field, updated.textInserted()));
    }
    default:
        return nullptr;
    }
}

void installPasswordEchoMasking()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Installed twice, filterEvent would be stored as its own previous handler, and forward()
    // would call it without end.
    previousHandler = QAccessible::installUpdateHandler(&filterEvent);
}

} // namespace ui
