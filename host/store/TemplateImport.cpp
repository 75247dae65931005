/*
 * Builds, without running it, one AddObjectSet that chains the folders of folderPath from the top
 * level down and files the template in the last, with taken names numbered.
 */
#include "host/store/TemplateImport.h"

#include "host/domain/QCJobTemplate.h"
#include "host/store/AddObjectSet.h"

namespace vemi {

std::shared_ptr<AddObjectSet> TemplateImport::command(const QCJobTemplate& jobTemplate, const QString& fileName,
                                                      const QStringList& folderPath)
{
    auto set = std::make_shared<AddObjectSet>("import \"" + fileName.toStdString() + "\"");
    AddObjectSet::FolderKey folder = AddObjectSet::kTopLevel;
    // For {"A","B"}, B is added under A, and an empty list keeps the top level.
    for (const QString& name : folderPath)
        folder = set->addFolder(QCJobTemplate::typeId(), folder, name.toStdString());
    set->addObject(jobTemplate, folder);
    set->setNumberTakenNames(true);
    return set;
}

} // namespace vemi
