/*
 * Binds key sequences to button clicks, one shortcut per pair, each parented to scope so that it
 * lives and dies with scope.
 */
#include "common/ButtonKeys.h"

#include <QAbstractButton>
#include <QShortcut>

namespace vemi {

void ButtonKeys::add(QWidget* scope, std::initializer_list<std::pair<QKeySequence, QAbstractButton*>> keys)
{
    for (const auto& [sequence, button] : keys) {
        // WidgetWithChildrenShortcut fires only while the focus is in scope or one of its
        // children.
        auto* shortcut = new QShortcut(sequence, scope, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
    }
}

} // namespace vemi
