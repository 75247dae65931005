#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace vemi {

class AddObjectSet;
class QCJobTemplate;

// The store command that files a template read from a file (see TemplateFile)
// as a new template: in folderPath (folder names from the top level down,
// made where missing; empty: the top level) of the job template tree, its
// name numbered ("Door Panel Trim 2") when that folder already holds it.
// Any thread may build it; the answer's names() gives the name stored.
class TemplateImport
{
public:
    static std::shared_ptr<AddObjectSet> command(const QCJobTemplate& jobTemplate, const QString& fileName,
                                                 const QStringList& folderPath);
};

} // namespace vemi
