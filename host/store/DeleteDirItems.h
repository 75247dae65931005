#pragma once

#include "host/store/Command.h"

#include <optional>
#include <set>
#include <vector>

namespace vemi {

class StoreDatabase;

// Deletes folders with everything in them, and entries with their objects.
class DeleteDirItems : public Command
{
public:
    DeleteDirItems(std::vector<std::string> folderIds, std::vector<std::string> entryIds)
        : m_folderIds(std::move(folderIds)), m_entryIds(std::move(entryIds)) {}

    // The folders and entries the user was shown inside the folders to
    // delete: when the store holds any other there (saved or filed
    // elsewhere meanwhile), nothing is deleted and the command is refused
    // (StoreError::Kind::Outdated). Without it, a folder goes with whatever
    // it holds.
    void setShownContents(std::set<std::string> ids) { m_shown = std::move(ids); }

    std::shared_ptr<Response> execute(StoreDatabase& database) override;
    std::string description() const override { return "delete the selected items"; }

private:
    // Throws when the folder holds what the user was not shown.
    void requireOnlyShown(StoreDatabase& database, const std::string& folderId) const;

    std::vector<std::string> m_folderIds;
    std::vector<std::string> m_entryIds;
    std::optional<std::set<std::string>> m_shown;
};

} // namespace vemi
