#pragma once

#include <QString>

#include <string>

namespace vemi {

// Ids of new objects, folders and directory entries: random (version 4)
// UUIDs in the lower-case form without braces that the store keeps. Drawn
// from a generator per thread that the system seeds, because asking the
// processor or the kernel for every id made creating thousands of objects
// (an import) wait on it.
class ObjectId
{
public:
    static std::string create();
    static QString createString();
};

} // namespace vemi
