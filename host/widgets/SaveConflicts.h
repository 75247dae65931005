#pragma once

#include <QObject>
#include <QString>

#include <set>
#include <vector>

class QWidget;

namespace vemi {

class DirEntryTreeModel;
class FolderCommands;

// What a browser asks when a save finds its object changed or deleted
// elsewhere since it was opened: save the edit as a copy or as a new object,
// reload the stored version or discard the edit, or keep editing. Each
// question is asked once at a time for each entry.
class SaveConflicts : public QObject
{
    Q_OBJECT

public:
    // model and commands: not owned, they outlive this; questions are asked
    // through the commands' asker, over parent.
    SaveConflicts(DirEntryTreeModel* model, FolderCommands* commands, QWidget* parent);

    // Another save came between opening the object and saving it.
    void resolveSaveConflict(quint64 serial, const QString& message);
    // The object, stored before, was deleted elsewhere while it was edited here.
    void resolveDeletedElsewhere(quint64 serial, const QString& message);
    // The serials of the entries that were stored and are changed here, taken
    // before a reload, which may find some of them deleted elsewhere.
    std::vector<quint64> storedAndChangedHere() const;
    // Each node that was stored and changed here and that the store no
    // longer lists: the question above is put for it.
    void askAboutDeletedWork(const std::vector<quint64>& changedSerials);

signals:
    // The stored version replaced an object: what is shown of it is out of date.
    void sgReloaded();
    // The edit was saved as a new object.
    void sgSaved();
    void sgError(const QString& message);

private:
    void reloadStored(quint64 serial);

    DirEntryTreeModel* m_model;
    FolderCommands* m_commands;
    QWidget* m_parent;
    std::set<quint64> m_asking; // serials with the deleted-elsewhere question open
};

} // namespace vemi
