#pragma once

#include <QLabel>

#include <memory>

class QModelIndex;

namespace vemi {

class DirEntryTreeModel;
class NamedObject;

// Under a picker's tree, what the current entry holds: for a standard its
// colour, its Lab values and its illuminant and observer; for a tolerance set
// its tolerances and their condition. The entry's object is read from the
// store when it is not loaded yet; the answer of an entry no longer current
// is dropped.
class PickerDetails : public QLabel
{
    Q_OBJECT

public:
    explicit PickerDetails(QWidget* parent = nullptr);

    // Shows what the entry at index of model holds; nothing for a folder.
    void showEntry(DirEntryTreeModel* model, const QModelIndex& index);

    // The text shown for object; empty for objects with nothing to add to their name.
    static QString describe(const std::shared_ptr<NamedObject>& object);

private:
    void showObject(const std::shared_ptr<NamedObject>& object);

    quint64 m_wanted = 0; // serial of the entry whose details are awaited
};

} // namespace vemi
