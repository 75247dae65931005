/*
 * Turns a RecoveryCopy plus a template snapshot into one file image and back. The image is a
 * 43-byte header followed by a CBOR payload holding the copy's fields and the template's tree,
 * with detached bytes written by CborStream. decode checks the header, the exact payload length
 * and the SHA-1 checksum, then reads and type-checks every field. It then decodes the template
 * against the detached bytes read with the payload and checks that the template's id matches the
 * copy's. Each refusal returns nothing and, when why is non-null, puts a reason there.
 */
#include "recovery/RecoveryCopy.h"

#include "host/domain/CborStream.h"
#include "host/domain/DecodeError.h"
#include "host/domain/DetachedBytes.h"
#include "host/domain/ObjectCodec.h"
#include "host/domain/ObjectSnapshot.h"
#include "host/domain/QCJobTemplate.h"

#include <QCborMap>
#include <QCryptographicHash>
#include <QtEndian>

#include <algorithm>
#include <exception>

namespace vemi {

namespace {

// Header: magic, version (big-endian 16 bits), length of the payload
// (big-endian 64 bits), SHA-1 of the payload; then the CBOR payload.
const QByteArray kMagic = QByteArrayLiteral("QCJT-RECOVERY");
// The 13-byte magic fills offsets 0 to 12. The version sits at 13 and 14, the length at 15 to 22
// and the checksum at 23 to 42, so kHeaderSize is 43.
constexpr int kVersionOffset = 13;
constexpr int kLengthOffset = kVersionOffset + 2;
constexpr int kChecksumOffset = kLengthOffset + 8;
constexpr int kChecksumSize = 20;
constexpr int kHeaderSize = kChecksumOffset + kChecksumSize;
constexpr auto kChecksum = QCryptographicHash::Sha1;

const QString kStoreId = QStringLiteral("storeId");
const QString kTemplateId = QStringLiteral("templateId");
const QString kName = QStringLiteral("name");
const QString kFolderId = QStringLiteral("folderId");
const QString kFolderPath = QStringLiteral("folderPath");
const QString kStoredRevision = QStringLiteral("storedRevision");
const QString kTaken = QStringLiteral("taken");
const QString kTemplate = QStringLiteral("template");

QByteArray checksumOf(const char* data, qint64 size)
{
    // fromRawData wraps the bytes without copying them before hashing.
    return QCryptographicHash::hash(QByteArray::fromRawData(data, int(size)), kChecksum);
}

// Stores the reason only when why is non-null, and always returns false.
bool refuse(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return false;
}

// Whether the file starts as a recovery copy of a format this version reads.
bool checkHeader(const QByteArray& bytes, QString* why)
{
    if (bytes.isEmpty())
        return refuse(why, QStringLiteral("The file is empty."));
    // Compares only as much of the magic as the file holds. A file cut after its first 5 magic
    // bytes therefore passes here and is reported as incomplete by the next check, not as a
    // foreign file.
    if (!bytes.startsWith(kMagic.left(bytes.size())))
        return refuse(why, QStringLiteral("The file is not a recovery copy."));
    // At least 15 bytes are needed before the version at offsets 13 and 14 can be read.
    if (bytes.size() < kLengthOffset)
        return refuse(why, QStringLiteral("The file is incomplete: it ends inside its header."));
    const quint16 version = qFromBigEndian<quint16>(bytes.constData() + kVersionOffset);
    if (version == 0)
        return refuse(why, QStringLiteral("The file is damaged: its format version is 0."));
    if (version > RecoveryCopy::kFormatVersion)
        return refuse(why, QStringLiteral("The file was written by a newer version of the editor "
                                          "(recovery format %1; this version reads up to %2).")
                               .arg(version)
                               .arg(RecoveryCopy::kFormatVersion));
    // The length and checksum fields need all 43 header bytes.
    if (bytes.size() < kHeaderSize)
        return refuse(why, QStringLiteral("The file is incomplete: it ends inside its header."));
    return true;
}

// The payload of a complete, undamaged file, or false with the reason.
bool unframe(const QByteArray& bytes, QByteArray* payload, QString* why)
{
    if (!checkHeader(bytes, why))
        return false;
    const quint64 length = qFromBigEndian<quint64>(bytes.constData() + kLengthOffset);
    const quint64 present = quint64(bytes.size() - kHeaderSize);
    // The payload must be exactly as long as announced. For example, 143 bytes with an announced
    // length of 120 hold 100 payload bytes and are refused as incomplete.
    if (present < length)
        return refuse(why, QStringLiteral("The file is incomplete: it holds %1 bytes of content, its header"
                                          " announces %2.")
                               .arg(present)
                               .arg(length));
    if (present > length)
        return refuse(why, QStringLiteral("The file is damaged: it has %1 bytes more than it should.")
                               .arg(present - length));
    const char* data = bytes.constData() + kHeaderSize;
    // The checksum covers the payload only, not the header.
    if (checksumOf(data, qint64(length)) != bytes.mid(kChecksumOffset, kChecksumSize))
        return refuse(why, QStringLiteral("The file is damaged: its content does not match its checksum."));
    *payload = QByteArray::fromRawData(data, int(length));
    return true;
}

// std::nullopt converts to any optional type, so this one helper serves every return type.
std::nullopt_t refused(QString* why, const QString& reason)
{
    refuse(why, reason);
    return std::nullopt;
}

bool missing(QString* why, const QString& field)
{
    return refuse(why, QStringLiteral("The file is damaged: its field \"%1\" is missing or of the wrong kind.")
                           .arg(field));
}

// Every field but the template, which needs the detached bytes.
bool readFields(const QCborMap& map, RecoveryCopy* copy, QString* why)
{
    // These six must be CBOR strings. Apart from the template id checked below, they may be empty.
    for (const QString& field : {kStoreId, kTemplateId, kName, kFolderId, kFolderPath, kTaken}) {
        if (!map.value(field).isString())
            return missing(why, field);
    }
    const QCborValue revision = map.value(kStoredRevision);
    // The stored revision must be a non-negative integer.
    if (!revision.isInteger() || revision.toInteger() < 0)
        return missing(why, kStoredRevision);
    if (!map.value(kTemplate).isMap())
        return missing(why, kTemplate);

    copy->storeId = map.value(kStoreId).toString();
    copy->templateId = map.value(kTemplateId).toString().toStdString();
    copy->name = map.value(kName).toString();
    copy->folderId = map.value(kFolderId).toString().toStdString();
    copy->folderPath = map.value(kFolderPath).toString();
    copy->storedRevision = revision.toInteger();
    // An unparsable time gives an invalid QDateTime, which the check below reports as a missing
    // "taken" field.
    copy->taken = QDateTime::fromString(map.value(kTaken).toString(), Qt::ISODateWithMs).toUTC();
    if (copy->templateId.empty())
        return missing(why, kTemplateId);
    if (!copy->taken.isValid())
        return missing(why, kTaken);
    return true;
}

} // namespace

QByteArray RecoveryCopy::encode(const RecoveryCopy& fields, const ObjectSnapshot& templateSnapshot)
{
    QCborMap map;
    map.insert(kStoreId, fields.storeId);
    map.insert(kTemplateId, QString::fromStdString(fields.templateId));
    map.insert(kName, fields.name);
    map.insert(kFolderId, QString::fromStdString(fields.folderId));
    map.insert(kFolderPath, fields.folderPath);
    map.insert(kStoredRevision, fields.storedRevision);
    // Written in UTC with milliseconds, the same form readFields parses.
    map.insert(kTaken, fields.taken.toUTC().toString(Qt::ISODateWithMs));
    // The snapshot's placeholders stand for its detached bytes, which the
    // stream writes straight from the shared buffers.
    map.insert(kTemplate, templateSnapshot.tree);
    const QByteArray payload = CborStream::write(map, templateSnapshot.bytes);

    // The header is zero-filled first and then overwritten field by field, with the payload
    // appended after it.
    QByteArray file(kHeaderSize, '\0');
    file.reserve(kHeaderSize + payload.size());
    char* header = file.data();
    std::copy(kMagic.cbegin(), kMagic.cend(), header);
    qToBigEndian<quint16>(kFormatVersion, header + kVersionOffset);
    // The payload length is written as a 64-bit big-endian number, which unframe compares against
    // the bytes actually present.
    qToBigEndian<quint64>(quint64(payload.size()), header + kLengthOffset);
    const QByteArray checksum = checksumOf(payload.constData(), payload.size());
    std::copy(checksum.cbegin(), checksum.cend(), header + kChecksumOffset);
    file.append(payload);
    return file;
}

std::optional<RecoveryCopy> RecoveryCopy::decode(const QByteArray& bytes, QString* why)
{
    QByteArray payload;
    if (!unframe(bytes, &payload, why))
        return std::nullopt;

    QCborMap map;
    DetachedBytes table;
    // CborStream::read reports malformed content by throwing, which is turned into a reason here.
    try {
        const QCborValue tree = CborStream::read(payload, table);
        if (!tree.isMap())
            return refused(why, QStringLiteral("The file is damaged: its content is not a map of fields."));
        map = tree.toMap();
    } catch (const std::exception& error) {
        return refused(why, QStringLiteral("The file is damaged: %1.").arg(QString::fromStdString(error.what())));
    }

    RecoveryCopy copy;
    if (!readFields(map, &copy, why))
        return std::nullopt;
    try {
        // The scope is held only while the template is decoded, so the template's placeholders are
        // read against the table filled from this payload.
        DetachedBytes::Scope scope(table);
        copy.jobTemplate = ObjectCodec::decodeAs<QCJobTemplate>(map.value(kTemplate));
    } catch (const std::exception& error) {
        return refused(why, QStringLiteral("The template in the file cannot be read: %1.")
                                .arg(QString::fromStdString(error.what())));
    }
    // Refuses a template whose id differs from the templateId field.
    if (!copy.jobTemplate || copy.jobTemplate->id() != copy.templateId)
        return refused(why, QStringLiteral("The file is damaged: the template in it is not the one it names."));
    // The revision is taken from the copy's own field and set on the decoded template.
    copy.jobTemplate->setStoredRevision(copy.storedRevision);
    return copy;
}

} // namespace vemi
