#pragma once

#include "host/domain/ObjectSnapshot.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace vemi {

class QCJobTemplate;

// A job template as one file (".qcjt") that travels without a store: a header
// line naming the format, its version, the length and the SHA-256 of what
// follows, then the template in the store's own encoding. A template holds
// everything it uses (picture, areas, standards, tolerances, properties,
// measurement configuration), so the file needs nothing else. Reading refuses
// a file of a newer version, a truncated or damaged one and one that holds no
// template, each with a message naming the file and the cause. No member
// touches a widget or the store: any thread may call them.
class TemplateFile
{
public:
    static constexpr int kVersion = 1;
    static const char* const kSuffix; // "qcjt"
    // Larger files are refused before they are read.
    static constexpr qint64 kLargestFile = qint64(1) << 30;

    static QByteArray encode(const ObjectSnapshot& snapshot);
    // Written to a temporary file that replaces path only once complete, so a
    // failed write leaves no half file. False with *error on failure.
    static bool write(const QString& path, const ObjectSnapshot& snapshot, QString* error);

    // The template of a file with new ids throughout, so it never collides
    // with the one it was exported from; objects that shared an id share the
    // new one, and references to them follow. Null with *error when refused.
    static std::shared_ptr<QCJobTemplate> decode(const QByteArray& bytes, const QString& fileName, QString* error);
    static std::shared_ptr<QCJobTemplate> read(const QString& path, QString* error);
};

} // namespace vemi
