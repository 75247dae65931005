/*
 * Builds a new object graph from a job template: the template, its check-list items, check-point
 * couples, check points and schematic images each get a new object. copyBase and copyNamed carry
 * the fields that all stored or named objects have, and each copyOf adds its type's own fields.
 * Values such as standards, tolerance sets and the measurement configuration are passed from
 * getter to setter as they are. The result is what RecoveryWriter::write expects, a copy the
 * worker can encode while the template goes on being edited.
 */
#include "recovery/TemplateFreeze.h"

#include "host/domain/CheckPoint.h"
#include "host/domain/CheckPointCouple.h"
#include "host/domain/Header.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/SchematicImage.h"

namespace vemi {

namespace {

// The fields every stored object has; its class's own fields are the caller's.
void copyBase(const BaseObject& from, BaseObject& to)
{
    // The id and stored revision are kept, so the copy is encoded under the template's own id and
    // revision.
    to.setId(from.id());
    to.setStoredRevision(from.storedRevision());
    to.header()->setName(from.header()->name());
    to.header()->setDescription(from.header()->description());
}

void copyNamed(const NamedObject& from, NamedObject& to)
{
    copyBase(from, to);
    to.setTagDefinitions(from.tagDefinitions());
    to.setTagValues(from.tagValues());
}

std::shared_ptr<SchematicImage> copyOf(const std::shared_ptr<SchematicImage>& image)
{
    // A missing image stays missing.
    if (!image)
        return nullptr;
    auto copy = std::make_shared<SchematicImage>();
    copyBase(*image, *copy);
    copy->setOriginalFilename(image->originalFilename());
    copy->setFormat(image->format());
    copy->setSharedImageData(image->sharedImageData());
    return copy;
}

std::shared_ptr<CheckPoint> copyOf(const std::shared_ptr<CheckPoint>& checkPoint)
{
    if (!checkPoint)
        return nullptr;
    // The copy starts bare, and every field is set below.
    auto copy = std::make_shared<CheckPoint>(CheckPoint::Bare());
    copyNamed(*checkPoint, *copy);
    copy->setPosition(checkPoint->position());
    copy->setSize(checkPoint->size());
    // Each check point gets its own copy of its image.
    copy->setSchematicImage(copyOf(checkPoint->schematicImage()));
    copy->setStandard(checkPoint->standard());
    copy->setAutoStandard(checkPoint->autoStandard());
    copy->setSkippable(checkPoint->skippable());
    copy->setMatchPoint(checkPoint->matchPoint());
    return copy;
}

std::shared_ptr<CheckListItem> copyOf(const std::shared_ptr<CheckListItem>& item)
{
    // A CheckPoint is tested first and copied field by field.
    if (const auto checkPoint = std::dynamic_pointer_cast<CheckPoint>(item))
        return copyOf(checkPoint);
    const auto couple = std::dynamic_pointer_cast<CheckPointCouple>(item);
    // An item that is neither a CheckPoint nor a CheckPointCouple is returned as the same pointer,
    // not copied.
    if (!couple)
        return item;
    auto copy = std::make_shared<CheckPointCouple>();
    copyNamed(*couple, *copy);
    std::vector<std::shared_ptr<CheckPoint>> members;
    // Members are copied in their order, and a null member stays null.
    for (const auto& member : couple->checkPoints())
        members.push_back(copyOf(member));
    copy->setCheckPoints(members);
    return copy;
}

} // namespace

std::shared_ptr<QCJobTemplate> TemplateFreeze::of(const QCJobTemplate& jobTemplate)
{
    auto copy = std::make_shared<QCJobTemplate>(QCJobTemplate::Bare());
    copyNamed(jobTemplate, *copy);
    std::vector<std::shared_ptr<CheckListItem>> items;
    // The items are copied in their order.
    items.reserve(jobTemplate.checkListItems().size());
    for (const auto& item : jobTemplate.checkListItems())
        items.push_back(copyOf(item));
    copy->setCheckListItems(items);
    copy->setStandards(jobTemplate.standards());
    copy->setSharedToleranceSets(jobTemplate.sharedToleranceSets());
    copy->setPrivateToleranceSets(jobTemplate.privateToleranceSets());
    copy->setMeasurementConfiguration(jobTemplate.measurementConfiguration());
    copy->setEnableRepeat(jobTemplate.enableRepeat());
    // A template without an image gets a null image.
    copy->setSchematicImage(copyOf(jobTemplate.schematicImage()));
    return copy;
}

} // namespace vemi
