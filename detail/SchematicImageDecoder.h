#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Decodes schematic pictures, which come from files the user picked or from
// stored templates and so are not trusted: the picture's declared size is read
// from its header first, and a picture larger than any real schematic is
// refused before a single pixel is allocated.
class SchematicImageDecoder
{
public:
    // At most this many pixels on either side and in all (100 megapixels
    // take 400 MB once decoded).
    static constexpr int MaximumSide = 20'000;
    static constexpr qint64 MaximumPixels = 100'000'000;
    // No encoder packs more pixels into a byte of file (deflate's best ratio
    // is about 1:1032 on 1-bit rows; JPEG spends bits on every 8 × 8 block).
    // A file that declares more is damaged: decoding it would only fill a
    // canvas of blank or made-up pixels, at up to 400 MB and a second or more.
    static constexpr qint64 MaximumPixelsPerByte = 10'000;

    enum class Result { Decoded, NotAnImage, TooLarge };

    // A picture that declares more pixels than its bytes can hold is NotAnImage.
    // format names the stored format ("jpg", "PNG", ...); empty, or one that
    // Qt does not know, lets the content decide. *declaredSize receives the
    // size that the header declares, when it could be read.
    static Result decode(const QByteArray& bytes, const QByteArray& format, QImage* image,
                         QSize* declaredSize = nullptr);
    static bool isAcceptableSize(const QSize& size);
    // Whether a file of fileBytes bytes can hold a picture of the size.
    static bool isPlausibleSize(const QSize& size, qint64 fileBytes);
};
