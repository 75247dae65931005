#pragma once

#include <QByteArray>

#include <string_view>

namespace vemi {

// The store's encoding of a standard that holds one appearance with one Lab
// value and a display colour, written straight from the values: the same
// bytes as ObjectCodec::serialize of such a Standard (whose texts other than
// these are empty and whose tag lists are empty), without the five objects,
// their headers and the CBOR tree that serialize goes through. For imports
// of thousands of standards. Safe on any thread.
class StandardEncoding
{
public:
    // Texts in UTF-8; ids as ObjectId makes them.
    struct Values
    {
        std::string_view id;
        std::string_view name;
        std::string_view description;
        std::string_view displayRGBId;
        int red = 0;
        int green = 0;
        int blue = 0;
        std::string_view appearanceValuesId;
        std::string_view labValueId;
        double L = 0.0;
        double a = 0.0;
        double b = 0.0;
        std::string_view colorimetricCondition;
    };

    static QByteArray encode(const Values& values);
};

} // namespace vemi
