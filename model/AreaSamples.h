#pragma once

#include "host/domain/SharedBytes.h"

#include <QImage>
#include <QMutex>
#include <QRect>
#include <QVector>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

namespace vemi {
class QCJobTemplate;
} // namespace vemi

// A grid of pixels of each checkpoint's cut-out, decoded once: a cut-out's
// bytes are immutable and shared (SharedBytes), so their address names them
// while they live. The template check compares these grids with the picture
// instead of decoding every cut-out at every check. Any thread.
class AreaSamples
{
public:
    struct Grid
    {
        QSize size; // of the cut-out; empty when it cannot be decoded
        QVector<QRgb> pixels; // row by row, every step() pixels
    };

    // Never null; lives as long as the program (worker threads may still fill it).
    static AreaSamples& instance();

    // At most this many samples on either side of a cut-out.
    static constexpr int SamplesPerSide = 16;
    static int step(int side) { return std::max(1, side / SamplesPerSide); }

    // The grid of a cut-out, decoded now unless known. A cut-out that is not
    // an image, or that declares more pixels than any area holds, has none.
    Grid of(const vemi::SharedBytes& bytes, const std::string& format);
    // Keeps the grid of an area just taken, whose pixels are at hand.
    void remember(const vemi::SharedBytes& bytes, const QImage& area);
    // Decodes the grids of the template's cut-outs on a worker thread, ahead
    // of the first check. Call on the thread that owns the template.
    void prefetch(const vemi::QCJobTemplate& jobTemplate);

    // Whether the grid shows the picture at rect (which lies inside it): at
    // most one sample in eight may differ.
    static bool showsPicture(const Grid& grid, const QImage& picture, const QRect& rect);

private:
    AreaSamples() = default;
    static Grid sample(const QImage& image);
    static Grid decode(const vemi::SharedBytes& bytes, const std::string& format);
    void keep(const vemi::SharedBytes& bytes, Grid grid);

    struct Entry
    {
        std::weak_ptr<const std::vector<unsigned char>> bytes;
        Grid grid;
    };
    QMutex m_mutex;
    std::unordered_map<const void*, Entry> m_entries;
    int m_keptSinceSweep = 0;
};
