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

// +1 or -1 for the keys that step through the tabs, 0 for any other.
int tabStep(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier) {
        switch (key.key()) {
        case Qt::Key_Tab:
        case Qt::Key_PageDown:
            return 1;
        case Qt::Key_PageUp:
        case Qt::Key_Backtab:
            return -1;
        default:
            return 0;
        }
    }
    // Shift+Tab arrives as Backtab, with or without Shift among the modifiers.
    const bool backtab = key.key() == Qt::Key_Backtab || key.key() == Qt::Key_Tab;
    return backtab && modifiers == (Qt::ControlModifier | Qt::ShiftModifier) ? -1 : 0;
}

bool isMenuKey(const QKeyEvent &key)
{
    return key.key() == Qt::Key_F10 && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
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
    // Alt held for a click (a window move) is no menu key.
    if (type == QEvent::MouseButtonPress)
        m_altAlone = false;
    if (type != QEvent::ContextMenu && type != QEvent::ShortcutOverride && type != QEvent::KeyPress
        && type != QEvent::KeyRelease)
        return false;
    if (static_cast<QWidget *>(watched)->window() != m_page->window())
        return false;
    if (type == QEvent::ContextMenu)
        return true;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (type == QEvent::KeyRelease)
        return altReleased(*key);
    if (type == QEvent::KeyPress)
        // Whether Alt counts among the modifiers of its own press differs between platforms.
        m_altAlone
            = key->key() == Qt::Key_Alt && (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
    const int step = tabStep(*key);
    if (!isSpeakerEffectKey(*key) && step == 0 && !isMenuKey(*key))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Claims the key so that no shortcut takes it; the key press itself acts.
        event->accept();
        return true;
    }
    if (step != 0)
        Q_EMIT tabStepRequested(step);
    else if (isMenuKey(*key))
        Q_EMIT menusRequested();
    else
        Q_EMIT speakerEffectRequested();
    return true;
}

bool PageKeyFilter::altReleased(const QKeyEvent &key)
{
    if (key.key() != Qt::Key_Alt || key.isAutoRepeat())
        return false;
    const bool alone = m_altAlone;
    m_altAlone = false;
    if (!alone)
        return false;
    Q_EMIT menusRequested();
    return true;
}

} // namespace ui
