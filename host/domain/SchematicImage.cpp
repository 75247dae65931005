/*
 * Holds one encoded image's bytes in an immutable shared buffer, together with its original file
 * name and format. All three go through the CBOR map after BaseObject's own fields. Setters
 * replace the buffer rather than change it, so an image and its copies can point at one buffer.
 * The name lives in the header, not in this object.
 */
#include "host/domain/SchematicImage.h"

#include "host/domain/Header.h"
#include "host/domain/ObjectCodec.h"

#include <utility>

namespace vemi {

const std::string& SchematicImage::typeId()
{
    static const std::string id = "vemi.SchematicImage";
    return id;
}

std::string SchematicImage::objectTypeId() const
{
    return typeId();
}

std::string SchematicImage::name() const
{
    return header()->name();
}

void SchematicImage::setName(const std::string& name)
{
    header()->setName(name);
}

// Starts with an empty buffer of its own, so imageData() can dereference it without a check.
SchematicImage::SchematicImage()
    : m_imageData(std::make_shared<const std::vector<unsigned char>>())
{
}

const std::vector<unsigned char>& SchematicImage::imageData() const
{
    return *m_imageData;
}

// The bytes are never changed in place, so snapshots and clones may share them.
void SchematicImage::setImageData(std::vector<unsigned char> data)
{
    m_imageData = std::make_shared<const std::vector<unsigned char>>(std::move(data));
}

void SchematicImage::setSharedImageData(SharedBytes data)
{
    // A null buffer becomes a fresh empty one, which keeps m_imageData non-null.
    m_imageData = data ? std::move(data) : std::make_shared<const std::vector<unsigned char>>();
}

void SchematicImage::writeFields(QCborMap& map) const
{
    BaseObject::writeFields(map);
    map.insert(QStringLiteral("originalFilename"), ObjectCodec::text(m_originalFilename));
    map.insert(QStringLiteral("format"), ObjectCodec::text(m_format));
    map.insert(QStringLiteral("imageData"), ObjectCodec::bytes(m_imageData));
}

void SchematicImage::readFields(const QCborMap& map)
{
    BaseObject::readFields(map);
    m_originalFilename = ObjectCodec::readText(map, QStringLiteral("originalFilename"));
    m_format = ObjectCodec::readText(map, QStringLiteral("format"));
    // The byte field arrives as a shared buffer, so the decoded image takes those bytes without
    // building a vector of its own here.
    m_imageData = ObjectCodec::readBytes(map, QStringLiteral("imageData"));
}

} // namespace vemi
