/*
 * Renders a template's check list as one comparable line. A recursive helper turns each item into
 * text, and the results are joined with a comma and a space.
 */
#include "tests/common/CheckListText.h"

#include "host/domain/CheckPoint.h"
#include "host/domain/CheckPointCouple.h"
#include "host/domain/QCJobTemplate.h"

#include <QStringList>

namespace {

QString itemText(const std::shared_ptr<vemi::CheckListItem>& item)
{
    // A checkpoint is its name followed directly by its match point, e.g. "P2<CP2>". An empty
    // match point leaves the bare name.
    if (const auto checkPoint = std::dynamic_pointer_cast<vemi::CheckPoint>(item))
        return QString::fromStdString(checkPoint->name() + checkPoint->matchPoint());
    const auto couple = std::dynamic_pointer_cast<vemi::CheckPointCouple>(item);
    if (!couple)
        return QStringLiteral("?");
    QStringList members;
    for (const auto& member : couple->checkPoints())
        members << itemText(member);
    return QString::fromStdString(couple->name()) + '[' + members.join(' ') + ']';
}

} // namespace

QString checkListText(const vemi::QCJobTemplate& jobTemplate)
{
    QStringList items;
    for (const auto& item : jobTemplate.checkListItems())
        items << itemText(item);
    return items.join(QStringLiteral(", "));
}
