/*
 * Gives each new object a fresh random id from ObjectId::create and its own empty Header; field
 * reading, writing and reference handling do nothing here, for subclasses to override.
 */
#include "host/domain/BaseObject.h"

#include "host/domain/Header.h"
#include "host/domain/ObjectId.h"

namespace vemi {

BaseObject::BaseObject()
    : m_id(ObjectId::create())
    , m_header(std::make_shared<Header>())
{
}

BaseObject::~BaseObject() = default;

QUuid BaseObject::uuid() const
{
    // Parses the stored text id; a text that is not a UUID yields a null QUuid.
    return QUuid::fromString(QString::fromStdString(m_id));
}

void BaseObject::writeFields(QCborMap&) const
{
}

void BaseObject::readFields(const QCborMap&)
{
}

std::vector<std::string> BaseObject::referencedIds() const
{
    return {};
}

std::string BaseObject::referencedTypeId() const
{
    return {};
}

void BaseObject::resolveReferences(const ObjectLookup&)
{
}

void BaseObject::dropReferences(const std::vector<std::string>&)
{
}

} // namespace vemi
