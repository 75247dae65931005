#include "plugin/HistoryKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace vemi {

HistoryKeys::HistoryKeys(QWidget* scope, QAction* undo, QAction* redo, QObject* parent)
    : QObject(parent)
    , m_scope(scope)
    , m_undo(undo)
    , m_redo(redo)
{
    qApp->installEventFilter(this);
}

HistoryKeys::~HistoryKeys()
{
    qApp->removeEventFilter(this);
}

QAction* HistoryKeys::actionOf(const QEvent* event) const
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return nullptr;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const QKeySequence pressed(key->key() | int(key->modifiers()));
    for (QAction* action : {m_undo.data(), m_redo.data()}) {
        if (action && action->shortcuts().contains(pressed))
            return action;
    }
    return nullptr;
}

bool HistoryKeys::isInScope(QObject* watched) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && m_scope && (widget == m_scope || m_scope->isAncestorOf(widget));
}

// The override is taken so that the key comes as a key press, which is then
// answered here, once, instead of by the field or by a menu's shortcut; with
// nothing to undo the field does not undo its own typing either.
bool HistoryKeys::eventFilter(QObject* watched, QEvent* event)
{
    QAction* action = actionOf(event);
    if (!action || !isInScope(watched))
        return QObject::eventFilter(watched, event);
    event->accept();
    if (event->type() == QEvent::KeyPress && action->isEnabled())
        action->trigger();
    return true;
}

} // namespace vemi
