#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <vector>

// Pictures made in memory, for the schematic and the checkpoints' areas.
namespace TestPictures {

inline QImage filled(QSize size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

inline QByteArray encoded(const QImage& image, const char* format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A PNG of one colour, as a stored picture holds it.
inline std::vector<unsigned char> pngBytes(QSize size, const QColor& colour)
{
    const QByteArray bytes = encoded(filled(size, colour));
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

} // namespace TestPictures
