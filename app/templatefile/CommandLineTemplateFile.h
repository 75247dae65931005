#pragma once

#include <QString>

#include <cstdio>

namespace vemi {

class MarloModel;

// The shell's --export-template and --import-template: a job template to a
// file and back (see TemplateFile), saying on out what was done, on err why
// not. Both block until the store has answered: for the command line only,
// never for a window. Each returns the shell's exit code.
class CommandLineTemplateFile
{
public:
    static constexpr int kDone = 0;
    static constexpr int kFailed = 2;

    // templatePath: "FOLDER/TEMPLATE NAME", folders from the top level down.
    static int exportTemplate(MarloModel& store, const QString& templatePath, const QString& outPath,
                              std::FILE* out, std::FILE* err);
    // folderName: the folder to file the template in (made when missing); empty: the top level.
    static int importTemplate(MarloModel& store, const QString& path, const QString& folderName, std::FILE* out,
                              std::FILE* err);
};

} // namespace vemi
