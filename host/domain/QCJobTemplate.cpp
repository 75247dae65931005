/*
 * Holds a job template: an ordered list of check list items, standards, shared and private
 * tolerance sets, a measurement configuration, a repeat flag and a schematic image, all stored and
 * restored through ObjectCodec. The checkpoint queries walk the item list in one order: a couple
 * contributes its non-null members in their order, a lone checkpoint contributes itself, and other
 * item kinds add nothing. Because they share that order, checkPointCount(), checkPointAt() and
 * checkZoneIndex() number checkpoints the same way checkPoints() lists them.
 */
#include "host/domain/QCJobTemplate.h"

#include "host/domain/CheckListItem.h"
#include "host/domain/CheckPoint.h"
#include "host/domain/CheckPointCouple.h"
#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/ObjectCodec.h"
#include "host/domain/SchematicImage.h"
#include "host/domain/Standard.h"
#include "host/domain/ToleranceSet.h"

#include <algorithm>
#include <utility>

namespace vemi {

// Starts with an empty schematic image; the Bare constructor leaves it null for a copy that sets
// its own.
QCJobTemplate::QCJobTemplate()
    : m_schematicImage(std::make_shared<SchematicImage>())
{
}

QCJobTemplate::QCJobTemplate(Bare)
{
}

const std::string& QCJobTemplate::typeId()
{
    static const std::string id = "vemi.QCJobTemplate";
    return id;
}

std::string QCJobTemplate::objectTypeId() const
{
    return typeId();
}

void QCJobTemplate::setCheckListItems(const std::vector<std::shared_ptr<CheckListItem>>& items)
{
    m_checkListItems = items;
}

std::vector<std::shared_ptr<CheckPoint>> QCJobTemplate::checkPoints() const
{
    std::vector<std::shared_ptr<CheckPoint>> checkPoints;
    for (const auto& item : m_checkListItems) {
        // Couples are tested first and flattened; null members are skipped.
        if (const auto couple = std::dynamic_pointer_cast<CheckPointCouple>(item)) {
            for (const auto& member : couple->checkPoints()) {
                if (member)
                    checkPoints.push_back(member);
            }
        } else if (auto checkPoint = std::dynamic_pointer_cast<CheckPoint>(item)) {
            checkPoints.push_back(std::move(checkPoint));
        }
    }
    return checkPoints;
}

std::size_t QCJobTemplate::checkPointCount() const
{
    std::size_t count = 0;
    for (const auto& item : m_checkListItems) {
        // Counts without building the vector; must follow the same rules as checkPoints() so
        // indices stay valid.
        if (const auto* couple = dynamic_cast<const CheckPointCouple*>(item.get())) {
            for (const auto& member : couple->checkPoints())
                count += member ? 1 : 0;
        } else if (dynamic_cast<const CheckPoint*>(item.get())) {
            ++count;
        }
    }
    return count;
}

std::shared_ptr<CheckPoint> QCJobTemplate::checkPointAt(std::size_t index) const
{
    for (const auto& item : m_checkListItems) {
        if (const auto* couple = dynamic_cast<const CheckPointCouple*>(item.get())) {
            for (const auto& member : couple->checkPoints()) {
                // index counts down past each checkpoint; for items [a, couple(b, null, c), d] and
                // index 2: a leaves 1, b leaves 0, null is skipped, c matches.
                if (member && index-- == 0)
                    return member;
            }
        } else if (dynamic_cast<const CheckPoint*>(item.get()) && index-- == 0) {
            // The dynamic_cast above proved the type, so a static cast keeps the same owner.
            return std::static_pointer_cast<CheckPoint>(item);
        }
    }
    // Reached when index is not below checkPointCount().
    return nullptr;
}

std::size_t QCJobTemplate::checkZoneIndex(const std::shared_ptr<CheckPoint>& checkPoint) const
{
    // The largest size_t means not found, both for a null and for an absent checkpoint.
    if (!checkPoint)
        return static_cast<std::size_t>(-1);
    const auto all = checkPoints();
    // Matches by pointer, not by content: an equal copy is not found.
    const auto found = std::find(all.begin(), all.end(), checkPoint);
    // Same numbering as checkPointAt(); in the example there, c gives 2.
    return found == all.end() ? static_cast<std::size_t>(-1) : std::size_t(found - all.begin());
}

void QCJobTemplate::setStandards(const std::vector<std::shared_ptr<Standard>>& standards)
{
    m_standards = standards;
}

void QCJobTemplate::setSharedToleranceSets(const std::vector<std::shared_ptr<ToleranceSet>>& sets)
{
    m_sharedToleranceSets = sets;
}

void QCJobTemplate::setPrivateToleranceSets(const std::vector<std::shared_ptr<ToleranceSet>>& sets)
{
    m_privateToleranceSets = sets;
}

void QCJobTemplate::setMeasurementConfiguration(const std::shared_ptr<MeasurementConfiguration>& configuration)
{
    m_measurementConfiguration = configuration;
}

void QCJobTemplate::setSchematicImage(const std::shared_ptr<SchematicImage>& image)
{
    m_schematicImage = image;
}

void QCJobTemplate::writeFields(QCborMap& map) const
{
    NamedObject::writeFields(map);
    map.insert(QStringLiteral("checkListItems"), ObjectCodec::encodeList(m_checkListItems));
    map.insert(QStringLiteral("standards"), ObjectCodec::encodeList(m_standards));
    map.insert(QStringLiteral("sharedToleranceSets"), ObjectCodec::encodeList(m_sharedToleranceSets));
    map.insert(QStringLiteral("privateToleranceSets"), ObjectCodec::encodeList(m_privateToleranceSets));
    map.insert(QStringLiteral("measurementConfiguration"), ObjectCodec::encode(m_measurementConfiguration));
    map.insert(QStringLiteral("enableRepeat"), m_enableRepeat);
    map.insert(QStringLiteral("schematicImage"), ObjectCodec::encode(m_schematicImage));
}

void QCJobTemplate::readFields(const QCborMap& map)
{
    NamedObject::readFields(map);
    // Every member is replaced from the map, including ones the constructor made.
    m_checkListItems = ObjectCodec::decodeList<CheckListItem>(map.value(QStringLiteral("checkListItems")));
    m_standards = ObjectCodec::decodeList<Standard>(map.value(QStringLiteral("standards")));
    m_sharedToleranceSets = ObjectCodec::decodeList<ToleranceSet>(map.value(QStringLiteral("sharedToleranceSets")));
    m_privateToleranceSets = ObjectCodec::decodeList<ToleranceSet>(map.value(QStringLiteral("privateToleranceSets")));
    m_measurementConfiguration = ObjectCodec::decodeAs<MeasurementConfiguration>(
        map.value(QStringLiteral("measurementConfiguration")));
    m_enableRepeat = ObjectCodec::readBool(map, QStringLiteral("enableRepeat"));
    m_schematicImage = ObjectCodec::decodeAs<SchematicImage>(map.value(QStringLiteral("schematicImage")));
}

} // namespace vemi
