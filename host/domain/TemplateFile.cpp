/*
 * Packs a job template snapshot into a single file and reads it back. encode puts a text header
 * line with the version, the payload length and its SHA-256 in hex before the CBOR payload. decode
 * checks that header, parses the payload, gives every object a fresh id and builds the template.
 * Errors found while reading travel as DecodeError, are prefixed with the stage that found them
 * and end up in *error as one message naming the file. read checks the file's size before handing
 * its bytes to decode.
 */
#include "host/domain/TemplateFile.h"

#include "host/domain/CborStream.h"
#include "host/domain/DecodeError.h"
#include "host/domain/ObjectCodec.h"
#include "host/domain/ObjectId.h"
#include "host/domain/QCJobTemplate.h"

#include <QCborArray>
#include <QCborMap>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <map>

namespace vemi {

const char* const TemplateFile::kSuffix = "qcjt";

namespace {

// Includes the trailing space, so the version number follows it directly.
const QByteArray kMagic = QByteArrayLiteral("QC Job Template ");
// The header line is short; anything longer is no header of ours.
constexpr int kLongestHeader = 200;

using IdMap = std::map<QString, QString>;

QString message(const QString& fileName, const QString& cause)
{
    return QStringLiteral("Cannot import \"%1\": %2").arg(fileName, cause);
}

// Walks the whole tree and gives a new id to each map that has a string type and a non-empty
// string id. An id met a second time keeps its first new id, so objects that shared an id still
// share one.
void collectIds(const QCborValue& value, IdMap& ids)
{
    if (value.isArray()) {
        for (const QCborValue& element : value.toArray())
            collectIds(element, ids);
    } else if (value.isMap()) {
        const QCborMap map = value.toMap();
        const QCborValue id = map.value(QStringLiteral("id"));
        if (map.value(QStringLiteral("type")).isString() && id.isString() && !id.toString().isEmpty()
            && !ids.count(id.toString()))
            ids[id.toString()] = ObjectId::createString();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            collectIds(it.value(), ids);
    }
}

// Every text equal to an old id becomes the new one: ids are UUIDs, so only
// the objects' own ids and the references to them (a tag's definition) match.
QCborValue renewed(const QCborValue& value, const IdMap& ids)
{
    // Only values are replaced; map keys are copied unchanged, so a key that equals an id stays as
    // it is.
    if (value.isString()) {
        const auto found = ids.find(value.toString());
        return found == ids.end() ? value : QCborValue(found->second);
    }
    if (value.isArray()) {
        QCborArray array;
        for (const QCborValue& element : value.toArray())
            array.append(renewed(element, ids));
        return array;
    }
    if (value.isMap()) {
        QCborMap map;
        const QCborMap source = value.toMap();
        for (auto it = source.constBegin(); it != source.constEnd(); ++it)
            map.insert(it.key(), renewed(it.value(), ids));
        return map;
    }
    return value;
}

// The payload of bytes after a valid header; throws DecodeError with the cause.
QByteArray payloadOf(const QByteArray& bytes)
{
    // The newline must fall within the first kLongestHeader bytes; a file whose first line is
    // longer is refused as not a job template.
    const int end = bytes.left(kLongestHeader).indexOf('\n');
    if (!bytes.startsWith(kMagic) || end < 0)
        throw DecodeError("it is not a job template file");
    static const QRegularExpression header(
        QStringLiteral("^QC Job Template (\\d{1,6}) length=(\\d{1,12}) sha256=([0-9a-f]{64})$"));
    const QString line = QString::fromLatin1(bytes.left(end));
    // The version is split out by spaces before the full pattern is checked, so a newer file gets
    // the newer-version message even when the rest of its header is laid out differently. For "QC
    // Job Template 2 length=...", the fourth word gives 2, which is above kVersion 1.
    const int version = line.section(QLatin1Char(' '), 3, 3).toInt();
    if (version > TemplateFile::kVersion)
        throw DecodeError("it was written by a newer version of the program (file format "
                          + std::to_string(version) + "; this version reads up to "
                          + std::to_string(TemplateFile::kVersion) + ")");
    const QRegularExpressionMatch match = header.match(line);
    if (!match.hasMatch() || version < 1)
        throw DecodeError("its header is damaged");
    // Not copied: the decoder copies the picture's bytes out before bytes goes.
    const QByteArray payload = QByteArray::fromRawData(bytes.constData() + end + 1, bytes.size() - end - 1);
    // A payload shorter than the declared length is reported as truncated; a longer one, or a
    // digest that differs, is reported as damaged.
    if (payload.size() < match.captured(2).toLongLong())
        throw DecodeError("the file is truncated (" + std::to_string(payload.size()) + " of "
                          + match.captured(2).toStdString() + " bytes)");
    if (payload.size() > match.captured(2).toLongLong()
        || QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex() != match.captured(3).toLatin1())
        throw DecodeError("the file is damaged (its content does not match its checksum)");
    return payload;
}

} // namespace

QByteArray TemplateFile::encode(const ObjectSnapshot& snapshot)
{
    const QByteArray payload = snapshot.toCbor();
    // For a 5120-byte payload, the first line reads "QC Job Template 1 length=5120 sha256=", then
    // 64 lowercase hex digits and a newline.
    return kMagic + QByteArray::number(kVersion) + " length=" + QByteArray::number(payload.size()) + " sha256="
        + QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex() + '\n' + payload;
}

bool TemplateFile::write(const QString& path, const ObjectSnapshot& snapshot, QString* error)
{
    const QByteArray bytes = encode(snapshot);
    QSaveFile file(path);
    // The short-circuit order matters: commit runs only after a complete write; otherwise the save
    // file is discarded and path keeps its old content.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *error = QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
}

std::shared_ptr<QCJobTemplate> TemplateFile::decode(const QByteArray& bytes, const QString& fileName, QString* error)
{
    try {
        const QByteArray payload = payloadOf(bytes);
        DetachedBytes table;
        QCborValue tree;
        try {
            tree = CborStream::read(payload, table);
        } catch (const DecodeError& cause) {
            // Wraps the parser's cause so the final message says which stage failed.
            throw DecodeError(std::string("its content is damaged (") + cause.what() + ")");
        }
        if (!tree.isMap() || tree.toMap().value(QStringLiteral("type")).toString()
                != QString::fromStdString(QCJobTemplate::typeId()))
            throw DecodeError("it holds no job template");
        IdMap ids;
        collectIds(tree, ids);
        DetachedBytes::Scope scope(table);
        try {
            // Ids are renewed on a copy of the tree before any object is built, so the decoded
            // template never carries an exported id.
            return ObjectCodec::decodeAs<QCJobTemplate>(renewed(tree, ids));
        } catch (const DecodeError& cause) {
            throw DecodeError(std::string("its template cannot be read (") + cause.what() + ")");
        }
    } catch (const DecodeError& cause) {
        *error = message(fileName, QString::fromStdString(cause.what()) + QLatin1Char('.'));
    }
    // Reached only after a DecodeError has filled *error.
    return nullptr;
}

std::shared_ptr<QCJobTemplate> TemplateFile::read(const QString& path, QString* error)
{
    const QString fileName = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = message(fileName, file.errorString() + QLatin1Char('.'));
        return nullptr;
    }
    if (file.size() > kLargestFile) {
        *error = message(fileName, QStringLiteral("the file is larger than %1 MB.").arg(kLargestFile >> 20));
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    // A short read is treated as a read failure and reported with the device's error string.
    if (bytes.size() != file.size()) {
        *error = message(fileName, file.errorString() + QLatin1Char('.'));
        return nullptr;
    }
    return decode(bytes, fileName, error);
}

} // namespace vemi
