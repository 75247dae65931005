#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

namespace vemi {

// Makes the keys of Undo and Redo (Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y) trigger
// the template's Undo and Redo wherever the focus is inside scope, text
// fields included: a text field would otherwise take them for its own
// typing, and the user would need two undos for one edit. Watches the whole
// application while it lives; scope and the actions are not owned.
class HistoryKeys : public QObject
{
    Q_OBJECT

public:
    HistoryKeys(QWidget* scope, QAction* undo, QAction* redo, QObject* parent = nullptr);
    ~HistoryKeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The action the key of event stands for; null for any other key.
    QAction* actionOf(const QEvent* event) const;
    bool isInScope(QObject* watched) const;

    QPointer<QWidget> m_scope;
    QPointer<QAction> m_undo;
    QPointer<QAction> m_redo;
};

} // namespace vemi
