#pragma once

#include "app/standardsimport/CgatsTable.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace vemi {

// Reads the tables of a CGATS (IT8) file with Little CMS's parser and checks
// what that parser lets pass: that each row of data stands on a line of its
// own with exactly as many values as the data format names fields. Counts
// the file leaves out (NUMBER_OF_FIELDS, NUMBER_OF_SETS) are taken from its
// data format and rows.
// Safe to use on any thread; each read has its own Little CMS context.
class CgatsReader
{
public:
    // Files larger than this are refused before they are read.
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
    // Little CMS's parser takes at most this many rows (and fields) in a table.
    static constexpr qint64 kMaxTableSize = 0x7ffe;

    // The tables in file order, at least one of them with data. On failure:
    // empty, and *error says why, naming the line where the fault is. The
    // message does not name the file; the caller does.
    static std::optional<std::vector<CgatsTable>> read(QByteArray bytes, QString* error);
};

} // namespace vemi
