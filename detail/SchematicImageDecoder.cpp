#include "detail/SchematicImageDecoder.h"

#include <QBuffer>
#include <QImageReader>

#include <memory>

namespace {

// Qt's GIF decoder makes its picture the size of the logical screen that the
// header declares, while the size it reports before decoding may be that of
// the first frame alone; and even asking whether it can read the bytes runs
// the decoder. So a GIF's header is checked here, before Qt sees it. Bytes
// that start as a GIF count as one whatever the stored format says: Qt turns
// to the content when the stored format cannot read them.
bool isGif(const QByteArray& bytes, const QByteArray& format)
{
    return bytes.startsWith("GIF8") || format.toLower() == "gif";
}

bool hasGifSignature(const QByteArray& bytes)
{
    return bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a");
}

// The logical screen of a GIF; a side of 0 leaves that side to the frames.
QSize gifScreenSize(const QByteArray& bytes)
{
    const auto byte = [&](int at) { return int(static_cast<unsigned char>(bytes[at])); };
    return QSize(byte(6) | byte(7) << 8, byte(8) | byte(9) << 8);
}

// A decoder of the one format named; empty lets the content decide.
std::unique_ptr<QImageReader> readerOf(QBuffer& buffer, const QByteArray& format)
{
    buffer.seek(0);
    auto reader = std::make_unique<QImageReader>(&buffer, format);
    // A buffer has no file name, so nothing but the format and the bytes
    // themselves choose the decoder.
    reader->setDecideFormatFromContent(format.isEmpty());
    return reader;
}

// The decoder of the stored format when that reads the bytes, else the one
// their content names: a PNG picked from a file called ".jpg" is stored as
// "jpg". Null when none reads them, since a decoder made to read bytes of
// another format takes garbage for sizes and offsets.
std::unique_ptr<QImageReader> readerFor(QBuffer& buffer, const QByteArray& format)
{
    std::unique_ptr<QImageReader> reader = readerOf(buffer, format);
    if (!reader->canRead() && !format.isEmpty())
        reader = readerOf(buffer, QByteArray());
    return reader->canRead() ? std::move(reader) : nullptr;
}

} // namespace

bool SchematicImageDecoder::isAcceptableSize(const QSize& size)
{
    return size.isValid() && size.width() <= MaximumSide && size.height() <= MaximumSide
        && qint64(size.width()) * size.height() <= MaximumPixels;
}

bool SchematicImageDecoder::isPlausibleSize(const QSize& size, qint64 fileBytes)
{
    return qint64(size.width()) * size.height() <= fileBytes * MaximumPixelsPerByte;
}

SchematicImageDecoder::Result SchematicImageDecoder::decode(const QByteArray& bytes, const QByteArray& format,
                                                           QImage* image, QSize* declaredSize)
{
    const bool gif = isGif(bytes, format);
    if (gif && (bytes.size() < 10 || !hasGifSignature(bytes)))
        return Result::NotAnImage;
    const QSize screen = gif ? gifScreenSize(bytes) : QSize();
    if (gif) {
        if (declaredSize)
            *declaredSize = screen;
        if (!isAcceptableSize(screen))
            return Result::TooLarge;
        if (!isPlausibleSize(screen, bytes.size()))
            return Result::NotAnImage;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const std::unique_ptr<QImageReader> found = gif ? readerOf(buffer, "gif") : readerFor(buffer, format);
    if (!found)
        return Result::NotAnImage;
    QImageReader& reader = *found;
    QSize size = reader.size();
    if (gif && size.isValid())
        size = size.expandedTo(screen);
    if (declaredSize)
        *declaredSize = size;
    // A decoder that cannot tell the size before decoding could allocate
    // anything; such pictures are refused as unreadable.
    if (!size.isValid())
        return Result::NotAnImage;
    if (!isAcceptableSize(size))
        return Result::TooLarge;
    if (!isPlausibleSize(size, bytes.size()))
        return Result::NotAnImage;
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull())
        return Result::NotAnImage;
    *image = std::move(decoded);
    return Result::Decoded;
}
