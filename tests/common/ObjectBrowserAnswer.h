#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vemi {
class SelectedPath;
}

// Answers the next modal object browser from a timer (see ModalAnswer).
namespace ObjectBrowserAnswer {

// Chooses store and the entries at path in the next object browser, runs beforeOk and presses OK (no
// entries: cancels); keeps its title and the place it opened at. Another kind of dialog fails the test.
void pickInNextDialog(QString store, QStringList path, QStringList entries, QString* title = nullptr,
                      std::shared_ptr<vemi::SelectedPath>* openedAt = nullptr, std::function<void()> beforeOk = {});

} // namespace ObjectBrowserAnswer
