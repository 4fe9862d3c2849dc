/*
 * Filters events at the application object, before their receivers see them, and swallows context
 * menus and Ctrl+S within the page's window. The shortcut comes as a ShortcutOverride and then as
 * a KeyPress; only the press emits the signal.
 */
#include "ui/shell/pagekeyfilter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace ui {

namespace {

bool isSpeakerEffectKey(const QKeyEvent &key)
{
    // The keypad flag is ignored, but another modifier counts: Ctrl+Shift+S does not match.
    return key.key() == Qt::Key_S && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

} // namespace

PageKeyFilter::PageKeyFilter(QWidget *page)
    : QObject(page)
    , m_page(page)
{
    QCoreApplication::instance()->installEventFilter(this);
}

PageKeyFilter::~PageKeyFilter()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool PageKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_page || !watched->isWidgetType())
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::ContextMenu && type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    // A dialog is a window of its own, so its context menus and Ctrl+S pass untouched.
    if (static_cast<QWidget *>(watched)->window() != m_page->window())
        return false;
    if (type == QEvent::ContextMenu)
        return true;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (!isSpeakerEffectKey(*key))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Claims the key so that no shortcut takes it; the key press itself acts.
        event->accept();
        return true;
    }
    Q_EMIT speakerEffectRequested();
    return true;
}

} // namespace ui
