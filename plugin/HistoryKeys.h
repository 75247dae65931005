#pragma once

#include <QObject>
#include <QPointer>

class QUndoGroup;
class QWidget;

namespace vemi {

// Makes the keys of Undo and Redo (Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y) act on
// the template's history wherever the focus is inside scope, text fields
// included: a text field would otherwise take them for its own typing, and
// the user would need two undos for one edit. Watches the whole application
// while it lives; not owned by scope or group.
class HistoryKeys : public QObject
{
    Q_OBJECT

public:
    HistoryKeys(QWidget* scope, QUndoGroup* group, QObject* parent = nullptr);
    ~HistoryKeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Key { None, Undo, Redo };
    static Key keyOf(const QEvent* event);
    bool isInScope(QObject* watched) const;

    QPointer<QWidget> m_scope;
    QPointer<QUndoGroup> m_group;
};

} // namespace vemi
