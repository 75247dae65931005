#pragma once

#include <QString>

namespace vemi {

// The store files this user's shell has opened, kept in the shell's settings,
// so that one that is missing at start is reported instead of being replaced
// by a new, empty store. A server's database is never noted: the server
// keeps it.
class StoreHistory
{
public:
    static bool wasOpenedBefore(const QString& location);
    // The message for a store file that was opened here before and is missing
    // now, naming it; empty otherwise.
    static QString missingStore(const QString& location);
    // Notes the file as opened, if it is there.
    static void remember(const QString& location);
};

} // namespace vemi
