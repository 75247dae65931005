#include "model/AreaSamples.h"

#include "host/domain/CheckPoint.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/SchematicImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QtConcurrent>

#include <cstdlib>
#include <vector>

namespace {

// Cut-outs are small; a stored one that declares more is refused unread.
constexpr qint64 kMaxCutOutPixels = 4096LL * 4096LL;
// Forgotten cut-outs are swept from the grids after this many new ones.
constexpr int kSweepEvery = 512;
// A sample differs when a channel differs by more than this: a picture saved
// again or decoded anew changes little, another picture changes much.
constexpr int kChannelTolerance = 24;

bool samePixel(QRgb a, QRgb b)
{
    if (qAlpha(a) == 0 || qAlpha(b) == 0)
        return qAlpha(a) == qAlpha(b);
    return std::abs(qRed(a) - qRed(b)) <= kChannelTolerance && std::abs(qGreen(a) - qGreen(b)) <= kChannelTolerance
        && std::abs(qBlue(a) - qBlue(b)) <= kChannelTolerance;
}

} // namespace

AreaSamples& AreaSamples::instance()
{
    static AreaSamples* samples = new AreaSamples;
    return *samples;
}

AreaSamples::Grid AreaSamples::sample(const QImage& image)
{
    Grid grid;
    if (image.isNull())
        return grid;
    grid.size = image.size();
    const int stepX = step(image.width());
    const int stepY = step(image.height());
    for (int y = 0; y < image.height(); y += stepY) {
        for (int x = 0; x < image.width(); x += stepX)
            grid.pixels.append(image.pixel(x, y));
    }
    return grid;
}

AreaSamples::Grid AreaSamples::decode(const vemi::SharedBytes& bytes, const std::string& format)
{
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes->data()), int(bytes->size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, QByteArray::fromStdString(format));
    const QSize declared = reader.size();
    if (!declared.isValid() || qint64(declared.width()) * declared.height() > kMaxCutOutPixels)
        return {};
    return sample(reader.read());
}

AreaSamples::Grid AreaSamples::of(const vemi::SharedBytes& bytes, const std::string& format)
{
    if (!bytes || bytes->empty())
        return {};
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_entries.find(bytes.get());
        if (found != m_entries.end() && found->second.bytes.lock() == bytes)
            return found->second.grid;
    }
    Grid grid = decode(bytes, format);
    keep(bytes, grid);
    return grid;
}

void AreaSamples::remember(const vemi::SharedBytes& bytes, const QImage& area)
{
    if (bytes && !bytes->empty())
        keep(bytes, sample(area));
}

void AreaSamples::keep(const vemi::SharedBytes& bytes, Grid grid)
{
    QMutexLocker lock(&m_mutex);
    m_entries[bytes.get()] = Entry{bytes, std::move(grid)};
    if (++m_keptSinceSweep < kSweepEvery)
        return;
    m_keptSinceSweep = 0;
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = it->second.bytes.expired() ? m_entries.erase(it) : std::next(it);
}

void AreaSamples::prefetch(const vemi::QCJobTemplate& jobTemplate)
{
    // The handles are taken here; the worker reads only the immutable bytes.
    std::vector<std::pair<vemi::SharedBytes, std::string>> cutOuts;
    // One walk of the check list: looking each checkpoint up by its index walks it again each time.
    for (const auto& checkPoint : jobTemplate.checkPoints()) {
        const auto image = checkPoint->schematicImage();
        if (image && !image->imageData().empty())
            cutOuts.emplace_back(image->sharedImageData(), image->format());
    }
    if (cutOuts.empty())
        return;
    QtConcurrent::run([this, cutOuts = std::move(cutOuts)] {
        for (const auto& [bytes, format] : cutOuts)
            of(bytes, format);
    });
}

bool AreaSamples::showsPicture(const Grid& grid, const QImage& picture, const QRect& rect)
{
    // Pixels of the usual formats are read in place; QImage::pixel converts each.
    const bool direct = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    const auto pixelAt = [&](int x, int y) {
        return direct ? reinterpret_cast<const QRgb*>(picture.constScanLine(y))[x] : picture.pixel(x, y);
    };
    const int stepX = step(grid.size.width());
    const int stepY = step(grid.size.height());
    const int columns = (grid.size.width() + stepX - 1) / stepX;
    int samples = 0;
    int differing = 0;
    for (int i = 0; i < grid.pixels.size(); ++i) {
        const int x = (i % columns) * stepX;
        const int y = (i / columns) * stepY;
        if (x >= rect.width() || y >= rect.height())
            continue;
        ++samples;
        if (!samePixel(grid.pixels[i], pixelAt(rect.x() + x, rect.y() + y)))
            ++differing;
    }
    return differing * 8 <= samples;
}
