#pragma once

#include "host/widgets/BaseObjectTreeModel.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class QWidget;

namespace vemi {

class DirEntryTreeModel;

// The objects of a browser's tree with unsaved changes: the question put
// before the browser closes, and saving them all while the window waits.
class UnsavedWork
{
public:
    // model: not owned; it outlives this.
    explicit UnsavedWork(DirEntryTreeModel& model);

    std::vector<BaseObjectTreeModel::Node*> nodes() const;
    // Asks Save / Discard / Cancel (Discard / Cancel when the store cannot be
    // written) over parent when objects are unsaved; true when the browser
    // may close: everything saved, or the user chose to discard.
    bool mayClose(QWidget* parent, bool writable);
    // Saves nodes and waits for the store's answers, keeping the window
    // painted; true when all were saved.
    bool saveAndWait(const std::vector<BaseObjectTreeModel::Node*>& nodes);

    // The question mayClose() asks about the objects named (one or several)
    // of the type typeId.
    static QString unsavedChangesQuestion(const std::string& typeId, const QStringList& names);
    // The same when the store is read-only and the changes can only be lost.
    static QString unsavableChangesQuestion(const std::string& typeId, const QStringList& names);

private:
    static QString nameList(const QStringList& names);

    DirEntryTreeModel& m_model;
};

} // namespace vemi
