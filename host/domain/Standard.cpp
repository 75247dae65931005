/*
 * Keeps a standard's display colour and its list of appearance values, and reads the Lab target
 * out of the first appearance. The fields go through the CBOR map after NamedObject's own.
 */
#include "host/domain/Standard.h"

#include "host/domain/AppearanceValues.h"
#include "host/domain/LabValue.h"
#include "host/domain/ObjectCodec.h"
#include "host/domain/RGBValue.h"

namespace vemi {

const std::string& Standard::typeId()
{
    static const std::string id = "vemi.Standard";
    return id;
}

std::string Standard::objectTypeId() const
{
    return typeId();
}

void Standard::setDisplayRGB(const std::shared_ptr<RGBValue>& rgb)
{
    m_displayRGB = rgb;
}

std::shared_ptr<AppearanceValues> Standard::appearanceValues(std::size_t index) const
{
    // Index 0 on an empty list also lands here, which is how labValue() sees a standard with no
    // appearance.
    if (index >= m_appearanceValues.size())
        return {};
    return m_appearanceValues[index];
}

std::shared_ptr<LabValue> Standard::labValue() const
{
    const auto appearance = appearanceValues(0);
    if (!appearance || appearance->colorValues().empty())
        return {};
    // The result is also empty when the first colour value is of another type, because the cast
    // then yields empty.
    return std::dynamic_pointer_cast<LabValue>(appearance->colorValues().front());
}

void Standard::setAppearanceValuesList(const std::vector<std::shared_ptr<AppearanceValues>>& list)
{
    m_appearanceValues = list;
}

void Standard::writeFields(QCborMap& map) const
{
    NamedObject::writeFields(map);
    // StandardEncoding::encode writes these two keys after the named object's, in this order, to
    // give the same bytes; adding or reordering fields here makes the two differ.
    map.insert(QStringLiteral("displayRGB"), ObjectCodec::encode(m_displayRGB));
    map.insert(QStringLiteral("appearanceValues"), ObjectCodec::encodeList(m_appearanceValues));
}

void Standard::readFields(const QCborMap& map)
{
    NamedObject::readFields(map);
    m_displayRGB = ObjectCodec::decodeAs<RGBValue>(map.value(QStringLiteral("displayRGB")));
    m_appearanceValues = ObjectCodec::decodeList<AppearanceValues>(map.value(QStringLiteral("appearanceValues")));
}

} // namespace vemi
