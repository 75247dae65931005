#include "detail/SchematicImageDecoder.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// The logical screen of a GIF, from its header. Qt's GIF decoder makes its
// picture the size of the screen, while the size it reports before decoding
// may be that of the first frame alone; a tiny file can so declare a 1 × 1
// frame on a screen of gigabytes.
QSize gifScreenSize(const QByteArray& bytes)
{
    if (bytes.size() < 10)
        return QSize();
    const auto byte = [&](int at) { return int(static_cast<unsigned char>(bytes[at])); };
    return QSize(byte(6) | byte(7) << 8, byte(8) | byte(9) << 8);
}

} // namespace

bool SchematicImageDecoder::isAcceptableSize(const QSize& size)
{
    return size.isValid() && size.width() <= MaximumSide && size.height() <= MaximumSide
        && qint64(size.width()) * size.height() <= MaximumPixels;
}

SchematicImageDecoder::Result SchematicImageDecoder::decode(const QByteArray& bytes, const QByteArray& format,
                                                           QImage* image, QSize* declaredSize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // A buffer has no file name, so nothing but the stored format and the
    // bytes themselves choose the decoder.
    reader.setDecideFormatFromContent(format.isEmpty());
    QSize size = reader.size();
    if (size.isValid() && reader.format() == "gif")
        size = size.expandedTo(gifScreenSize(bytes));
    if (declaredSize)
        *declaredSize = size;
    // A decoder that cannot tell the size before decoding could allocate
    // anything; such pictures are refused as unreadable.
    if (!size.isValid())
        return Result::NotAnImage;
    if (!isAcceptableSize(size))
        return Result::TooLarge;
    if (qint64(size.width()) * size.height() > qint64(bytes.size()) * MaximumPixelsPerByte)
        return Result::NotAnImage;
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull())
        return Result::NotAnImage;
    *image = std::move(decoded);
    return Result::Decoded;
}
