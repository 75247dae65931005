#pragma once

#include <QString>

#include <memory>
#include <string>

namespace vemi {

class BaseObject;
class MarloModel;

// Finds a stored object by where it is filed: "Folder/Sub folder/Name" (a
// name alone at the top level), and reads it. For the command line, before
// any window: it waits for the store.
class StoredObjectByPath
{
public:
    // The object of type at path. nullptr with *error empty when the store
    // holds none there; with *error saying why when the store failed.
    static std::shared_ptr<BaseObject> fetch(const MarloModel& store, const std::string& type, const QString& path,
                                             QString* error);
};

} // namespace vemi
