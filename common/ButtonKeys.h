#pragma once

#include <QKeySequence>

#include <initializer_list>
#include <utility>

class QAbstractButton;
class QWidget;

namespace vemi {

// Keys that click buttons while the focus is inside scope. A key clicks its
// button, so that it does nothing while the button is disabled.
class ButtonKeys
{
public:
    static void add(QWidget* scope, std::initializer_list<std::pair<QKeySequence, QAbstractButton*>> keys);
};

} // namespace vemi
