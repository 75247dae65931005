#include "plugin/HistoryKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QUndoGroup>
#include <QWidget>

namespace vemi {

HistoryKeys::HistoryKeys(QWidget* scope, QUndoGroup* group, QObject* parent)
    : QObject(parent)
    , m_scope(scope)
    , m_group(group)
{
    qApp->installEventFilter(this);
}

HistoryKeys::~HistoryKeys()
{
    qApp->removeEventFilter(this);
}

HistoryKeys::Key HistoryKeys::keyOf(const QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return Key::None;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->matches(QKeySequence::Undo))
        return Key::Undo;
    const QKeySequence pressed(key->key() | int(key->modifiers()));
    if (key->matches(QKeySequence::Redo) || pressed == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)
        || pressed == QKeySequence(Qt::CTRL | Qt::Key_Y))
        return Key::Redo;
    return Key::None;
}

bool HistoryKeys::isInScope(QObject* watched) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && m_scope && (widget == m_scope || m_scope->isAncestorOf(widget));
}

// The override is taken so that the key comes as a key press, which is then
// answered here, once, instead of by the field or by a menu's shortcut.
bool HistoryKeys::eventFilter(QObject* watched, QEvent* event)
{
    const Key key = keyOf(event);
    if (key == Key::None || !m_group || !isInScope(watched))
        return QObject::eventFilter(watched, event);
    event->accept();
    if (event->type() == QEvent::KeyPress) {
        if (key == Key::Undo)
            m_group->undo();
        else
            m_group->redo();
    }
    return true;
}

} // namespace vemi
