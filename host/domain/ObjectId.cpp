/*
 * Builds random version 4 UUID strings: 128 bits from a per-thread 64-bit generator, version and
 * variant bits forced, then lower-case hexadecimal with hyphens.
 */
#include "host/domain/ObjectId.h"

#include <QRandomGenerator64>

#include <array>
#include <cstdint>

namespace vemi {

namespace {

QRandomGenerator64& threadGenerator()
{
    // Each thread seeds its own generator once, on first use, with 256 bits of system randomness,
    // so no locking is needed.
    thread_local QRandomGenerator64 generator = [] {
        std::array<quint32, 8> seed;
        QRandomGenerator::system()->fillRange(seed.data(), seed.size());
        return QRandomGenerator64(seed.data(), seed.size());
    }();
    return generator;
}

} // namespace

std::string ObjectId::create()
{
    QRandomGenerator64& generator = threadGenerator();
    std::array<std::uint8_t, 16> bytes;
    const quint64 high = generator.generate64();
    const quint64 low = generator.generate64();
    for (int i = 0; i < 8; ++i) {
        // Big-endian: byte 0 is the top byte of high, byte 15 the bottom byte of low.
        bytes[size_t(i)] = std::uint8_t(high >> (56 - 8 * i));
        bytes[size_t(8 + i)] = std::uint8_t(low >> (56 - 8 * i));
    }
    bytes[6] = std::uint8_t((bytes[6] & 0x0F) | 0x40); // version 4: random
    bytes[8] = std::uint8_t((bytes[8] & 0x3F) | 0x80); // the RFC 4122 variant

    // Written into place: every new object, and every copy that autosave
    // takes, makes an id.
    static const char digits[] = "0123456789abcdef";
    // 32 hex digits and 4 hyphens fill exactly 36 chars; there is no terminator, so the string
    // takes the array's size.
    char text[36];
    size_t at = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 layout; byte 0xA5 becomes "a5".
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text[at++] = '-';
        text[at++] = digits[bytes[i] >> 4];
        text[at++] = digits[bytes[i] & 0x0F];
    }
    return std::string(text, sizeof text);
}

QString ObjectId::createString()
{
    return QString::fromStdString(create());
}

} // namespace vemi
