#pragma once

#include "host/store/Response.h"

#include <string>
#include <vector>

namespace vemi {

class AddObjectSetResponse : public Response
{
public:
    AddObjectSetResponse(std::vector<std::string> folderIds, std::vector<std::string> names)
        : m_folderIds(std::move(folderIds)), m_names(std::move(names)) {}
    // The store's id of each folder of the set, in the order they were added.
    const std::vector<std::string>& folderIds() const { return m_folderIds; }
    // The name each object was stored under, in the order they were added.
    const std::vector<std::string>& names() const { return m_names; }

private:
    std::vector<std::string> m_folderIds;
    std::vector<std::string> m_names;
};

} // namespace vemi
