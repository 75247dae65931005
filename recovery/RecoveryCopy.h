#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace vemi {

class ObjectSnapshot;
class QCJobTemplate;

// The content of one recovery file: an unsaved job template with where it
// belongs. The file is a fixed header (format name, format version, length
// and SHA-1 of the rest) and a CBOR map of the fields below, the template
// encoded inside it as the store encodes objects.
class RecoveryCopy
{
public:
    static constexpr quint16 kFormatVersion = 1;

    // The store's address: a file path or a server address.
    QString storeId;
    std::string templateId;
    QString name;
    // Empty at the top level of the store.
    std::string folderId;
    // The folder as the user sees it, e.g. "Body/Doors"; empty at the top level.
    QString folderPath;
    // The template's stored revision when the copy was taken; 0 when never saved.
    qint64 storedRevision = 0;
    // UTC.
    QDateTime taken;
    // Carries storedRevision after decode, so that a save of it is checked
    // against what was stored since.
    std::shared_ptr<QCJobTemplate> jobTemplate;

    // Any thread. jobTemplate of fields is ignored: the snapshot, taken on
    // the template's thread with ObjectCodec::snapshot, stands for it.
    static QByteArray encode(const RecoveryCopy& fields, const ObjectSnapshot& templateSnapshot);
    // Any thread; never throws. Empty, with the reason in plain words in
    // *why (may be null), for anything but a complete copy of this format
    // or an older one.
    static std::optional<RecoveryCopy> decode(const QByteArray& bytes, QString* why);
};

} // namespace vemi
