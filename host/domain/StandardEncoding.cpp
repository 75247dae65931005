#include "host/domain/StandardEncoding.h"

#include "host/domain/AppearanceValues.h"
#include "host/domain/LabValue.h"
#include "host/domain/RGBValue.h"
#include "host/domain/Standard.h"

#include <cstring>

namespace vemi {

namespace {

// CBOR (RFC 8949) as QCborStreamWriter writes it: definite lengths, integers
// in their shortest form, doubles always in 64 bits.
class Writer
{
public:
    // at: room enough for all that is written.
    explicit Writer(char* at) : m_at(at) {}
    char* end() const { return m_at; }

    void map(quint64 size) { head(5, size); }
    void array(quint64 size) { head(4, size); }
    void text(std::string_view value)
    {
        head(3, value.size());
        std::memcpy(m_at, value.data(), value.size());
        m_at += value.size();
    }
    void integer(qint64 value) { value < 0 ? head(1, quint64(-1 - value)) : head(0, quint64(value)); }
    void number(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        *m_at++ = char(0xfb);
        bigEndian(bits, 8);
    }
    // The header every object's map begins with: type, id, and a header with no name or description.
    void object(std::string_view type, std::string_view id, int fields)
    {
        map(quint64(4 + fields));
        text("type");
        text(type);
        text("id");
        text(id);
        text("name");
        text("");
        text("description");
        text("");
    }

    // The most a head and the fixed texts of the encoding take, besides the values' texts.
    static constexpr int kFixedRoom = 1024;

private:
    void head(int major, quint64 value)
    {
        const char type = char(major << 5);
        if (value < 24) {
            *m_at++ = char(type | char(value));
        } else if (value <= 0xff) {
            *m_at++ = char(type | 24);
            bigEndian(value, 1);
        } else if (value <= 0xffff) {
            *m_at++ = char(type | 25);
            bigEndian(value, 2);
        } else if (value <= 0xffffffffu) {
            *m_at++ = char(type | 26);
            bigEndian(value, 4);
        } else {
            *m_at++ = char(type | 27);
            bigEndian(value, 8);
        }
    }
    void bigEndian(quint64 value, int bytes)
    {
        for (int i = bytes - 1; i >= 0; --i)
            *m_at++ = char((value >> (8 * i)) & 0xff);
    }

    char* m_at;
};

std::string_view view(const std::string& text)
{
    return text;
}

} // namespace

QByteArray StandardEncoding::encode(const Values& values)
{
    const size_t texts = values.id.size() + values.name.size() + values.description.size() + values.displayRGBId.size()
                         + values.appearanceValuesId.size() + values.labValueId.size()
                         + values.colorimetricCondition.size();
    QByteArray bytes(int(Writer::kFixedRoom + texts), Qt::Uninitialized);
    Writer out(bytes.data());
    // The fields in the order Standard::writeFields and those it calls insert them.
    out.map(8);
    out.text("type");
    out.text(view(Standard::typeId()));
    out.text("id");
    out.text(values.id);
    out.text("name");
    out.text(values.name);
    out.text("description");
    out.text(values.description);
    out.text("tagDefinitions");
    out.array(0);
    out.text("tagValues");
    out.array(0);
    out.text("displayRGB");
    out.object(view(RGBValue::typeId()), values.displayRGBId, 3);
    out.text("red");
    out.integer(values.red);
    out.text("green");
    out.integer(values.green);
    out.text("blue");
    out.integer(values.blue);
    out.text("appearanceValues");
    out.array(1);
    out.object(view(AppearanceValues::typeId()), values.appearanceValuesId, 1);
    out.text("colorValues");
    out.array(1);
    out.object(view(LabValue::typeId()), values.labValueId, 4);
    out.text("L");
    out.number(values.L);
    out.text("a");
    out.number(values.a);
    out.text("b");
    out.number(values.b);
    out.text("colorimetricCondition");
    out.text(values.colorimetricCondition);
    bytes.resize(int(out.end() - bytes.constData()));
    return bytes;
}

} // namespace vemi
