#pragma once

#include <QString>

#include <cstdio>

namespace vemi {

// What the shell's jobs without a window print. Messages quote names from
// the store and from files: a terminal shows them and does not take them as
// commands.
class CommandLineOutput
{
public:
    static constexpr int kFailed = 2; // the exit code of a job that failed

    static void print(std::FILE* stream, const QString& line);
    // "qchost: message" on err; kFailed.
    static int fail(std::FILE* err, const QString& message);
};

} // namespace vemi
