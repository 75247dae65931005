/*
 * Edits a list of tag definitions and a separate list of their values together. Names keep the
 * definitions unique, both here and against takenElsewhere, while a definition's id ties values to
 * it when rows are removed.
 */
#include "common/PropertyList.h"

#include "host/domain/TagDefinition.h"
#include "host/domain/TagValue.h"
#include "host/widgets/TagDefinitionDialog.h"

#include <algorithm>
#include <functional>

namespace vemi {

PropertyList::PropertyList(Definitions definitions, Values values)
    : m_definitions(std::move(definitions))
    , m_values(std::move(values))
{
}

bool PropertyList::hasDefinitionNamed(const Definitions& definitions, const std::string& name)
{
    // Null definitions never match.
    return std::any_of(definitions.begin(), definitions.end(),
                       [&name](const std::shared_ptr<TagDefinition>& d) { return d && d->name() == name; });
}

bool PropertyList::add(const std::shared_ptr<TagDefinition>& definition, const Definitions& takenElsewhere)
{
    // A null definition, or a name already present here or in takenElsewhere, is refused before
    // anything changes.
    if (!definition || hasDefinitionNamed(m_definitions, definition->name())
        || hasDefinitionNamed(takenElsewhere, definition->name()))
        return false;
    m_definitions.push_back(definition);
    // A definition whose default is empty adds no value.
    if (!definition->defaultValue().empty())
        m_values.push_back(TagValue::forDefinition(*definition, definition->defaultValue()));
    return true;
}

bool PropertyList::removeRows(std::vector<int> rows)
{
    // Highest first, so that each erase leaves the lower positions valid.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    // Duplicates go after sorting, so a row listed twice is erased once; for example, rows {1, 3,
    // 1} become {3, 1}.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    bool removed = false;
    for (int row : rows) {
        if (row < 0 || row >= int(m_definitions.size()))
            continue;
        const auto definition = m_definitions[std::size_t(row)];
        m_definitions.erase(m_definitions.begin() + row);
        removed = true;
        // A null definition still counts as removed, but it has no id to match values against.
        if (!definition)
            continue;
        const std::string id = definition->id();
        // Every value carrying this id goes, not just the first.
        m_values.erase(std::remove_if(m_values.begin(), m_values.end(),
                                      [&id](const std::shared_ptr<TagValue>& v) { return v && v->definitionId() == id; }),
                       m_values.end());
    }
    return removed;
}

bool PropertyList::editRow(int row, MarloModel& store, QWidget* parent)
{
    if (row < 0 || row >= int(m_definitions.size()))
        return false;
    TagDefinitionDialog dialog(parent);
    // The dialog gets the whole values list along with the row's definition, and its answer is the
    // result.
    return dialog.edit(store, m_values, m_definitions[std::size_t(row)]);
}

} // namespace vemi
