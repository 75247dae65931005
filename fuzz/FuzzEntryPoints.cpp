/*
 * Runs fuzz inputs through the product's readers: stored object rows, schematic pictures, CGATS
 * imports, template files and whole store files. prepare must run first; it creates the
 * process-wide application object and the scratch folder that every target writing files shares,
 * each input overwriting the same file names. A refusal becomes false, while a broken guarantee
 * goes to fail, which prints its reason and aborts so the fuzzer records a crash. Decoded objects
 * and templates are also encoded again and decoded by checkReadBack.
 */
#include "fuzz/FuzzEntryPoints.h"

#include "app/standardsimport/StandardsImport.h"
#include "detail/SchematicImageDecoder.h"
#include "host/domain/BaseObject.h"
#include "host/domain/DecodeError.h"
#include "host/domain/ObjectCodec.h"
#include "host/domain/ObjectRegistry.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/TemplateFile.h"
#include "host/store/AddObjectSet.h"
#include "host/store/GetDirectoryTree.h"
#include "host/store/GetMarloObjects.h"
#include "host/store/StoreDatabase.h"
#include "host/store/StoreError.h"
#include "model/QCJobTemplateModel.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace fuzz {

namespace {

[[noreturn]] void fail(const char* what)
{
    // Flushed before abort, so the reason reaches the log even though abort skips normal shutdown.
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), int(size));
}

// A folder of this process for the files that inputs are written to.
const QTemporaryDir& scratchFolder()
{
    // Created on first use and kept for the process; QTemporaryDir removes the folder when it is
    // destroyed at normal exit.
    static const QTemporaryDir folder;
    return folder;
}

QString writeScratchFile(const QString& name, const QByteArray& content)
{
    const QString path = scratchFolder().filePath(name);
    QFile file(path);
    // A file that cannot be written, or is written short, is a problem of the machine, not a
    // refusal of the input, so it aborts.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        fail("cannot write a scratch file");
    return path;
}

QList<QByteArray> splitRows(const QByteArray& all)
{
    const QByteArray separator(kRowSeparator);
    QList<QByteArray> rows;
    int start = 0;
    // Each separator ends one row and the text after the last is the final row: "a\n#member#\nb"
    // gives "a" and "b", no separator gives one row, a trailing separator an empty last row, so
    // the list is never empty.
    for (int at = all.indexOf(separator); at >= 0; at = all.indexOf(separator, start)) {
        rows << all.mid(start, at - start);
        start = at + separator.size();
    }
    rows << all.mid(start);
    return rows;
}

std::shared_ptr<vemi::BaseObject> decodeRow(const QByteArray& row)
{
    try {
        // Only decode errors count as refusals; any other exception propagates to the fuzzer.
        return vemi::ObjectCodec::deserialize(row);
    } catch (const vemi::DecodeError&) {
        return {};
    }
}

// As the store does at depth 2: members of the right type are put in place,
// missing or foreign ones are dropped.
void resolveMembers(vemi::BaseObject& library, const std::map<std::string, std::shared_ptr<vemi::BaseObject>>& others)
{
    // An empty member type accepts members of any type.
    const std::string memberType = library.referencedTypeId();
    std::vector<std::string> leftOut;
    // Ids are gathered while resolving and dropped afterwards in one call.
    library.resolveReferences([&](const std::string& id) -> std::shared_ptr<vemi::BaseObject> {
        const auto found = others.find(id);
        if (found == others.end() || (!memberType.empty() && found->second->objectTypeId() != memberType)) {
            leftOut.push_back(id);
            return {};
        }
        return found->second;
    });
    if (!leftOut.empty())
        library.dropReferences(leftOut);
}

// Whatever was decoded is saved again some day: it must encode, and what it
// encodes to must decode.
void checkReadBack(const vemi::BaseObject& object)
{
    const QByteArray again = vemi::ObjectCodec::serialize(object);
    try {
        const auto back = vemi::ObjectCodec::deserialize(again);
        // The round trip must keep the object's kind, compared by type id.
        if (back->objectTypeId() != object.objectTypeId())
            fail("a decoded object reads back as another type");
    } catch (const vemi::DecodeError& error) {
        std::fprintf(stderr, "fuzz: %s\n", error.what());
        fail("a decoded object, encoded again, cannot be decoded");
    }
}

void readEveryType(vemi::StoreDatabase& database)
{
    // Store and decode errors are refusals; the loop goes on, so one bad type does not hide the
    // others.
    for (const std::string& type : vemi::ObjectRegistry::typeIds()) {
        try {
            vemi::GetDirectoryTree(type).execute(database);
            vemi::GetMarloObjects objects;
            objects.setType(type);
            objects.setDepth(2);
            objects.execute(database);
        } catch (const vemi::StoreError&) {
        } catch (const vemi::DecodeError&) {
        }
    }
}

// True when the store opened; it is then read.
bool openAndRead(const QString& path, bool readOnly)
{
    vemi::StoreOptions options;
    options.readOnly = readOnly;
    options.busyTimeoutMs = 0;
    vemi::StoreDatabase database(path, options);
    try {
        database.open();
    } catch (const vemi::StoreError& error) {
        // A refusal must carry a message.
        if (QByteArray(error.what()).isEmpty())
            fail("a store was refused without a message");
        return false;
    }
    readEveryType(database);
    return true;
}

// payload behind the header of a template file that is right for it.
QByteArray withHeader(const QByteArray& payload)
{
    // Header line, then payload: a 3-byte payload gets "length=3" and its SHA-256 in hex, so
    // length and checksum match and decoding reaches the payload.
    return "QC Job Template " + QByteArray::number(vemi::TemplateFile::kVersion) + " length="
        + QByteArray::number(payload.size()) + " sha256="
        + QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex() + '\n' + payload;
}

} // namespace

void prepare(int* argc, char*** argv)
{
    // Set before the application object exists, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static so it lives for the process; QCoreApplication keeps references to argc and argv,
    // which must stay valid as long.
    static QCoreApplication application(*argc, *argv);
    // Creates the scratch folder before the first input rather than during one.
    scratchFolder();
}

bool storedObject(const uint8_t* data, size_t size)
{
    // rows is never empty, so first() has a row even for empty input.
    const QList<QByteArray> rows = splitRows(bytesOf(data, size));
    const auto object = decodeRow(rows.first());
    if (!object)
        return false;
    std::map<std::string, std::shared_ptr<vemi::BaseObject>> others;
    for (int row = 1; row < rows.size(); ++row) {
        // Rows that do not decode are skipped; of two rows with one id, emplace keeps the first.
        if (const auto other = decodeRow(rows[row]))
            others.emplace(other->id(), other);
    }
    if (!object->referencedIds().empty())
        resolveMembers(*object, others);
    checkReadBack(*object);
    return true;
}

bool schematicPicture(const uint8_t* data, size_t size)
{
    // The formats a template stores; "" lets the content decide, as for a picked file.
    static const char* const kFormats[] = {"", "png", "jpg", "jpeg", "gif", "bmp", "PNG", "JPG"};
    if (size == 0)
        return false;
    // The first byte modulo 8 picks the way: 9 gives 1, "png"; 0, 8, 16 and so on take the
    // picked-file path.
    const size_t choice = data[0] % (sizeof kFormats / sizeof kFormats[0]);
    QByteArray bytes = bytesOf(data + 1, size - 1);
    if (choice == 0) {
        // Picked by the user: through the file guard, as the schematic pane reads it.
        const QString path = writeScratchFile(QStringLiteral("picture"), bytes);
        std::vector<unsigned char> read;
        if (!QCJobTemplateModel::readSchematicFile(path, &read))
            return false;
        // When the guard accepts a file, the bytes it returns must respect its limit.
        if (read.size() > size_t(QCJobTemplateModel::MaximumSchematicFileBytes))
            fail("the file guard let a file through that is larger than its limit");
        bytes = QByteArray(reinterpret_cast<const char*>(read.data()), int(read.size()));
    } else if (bytes.size() > QCJobTemplateModel::MaximumSchematicFileBytes) {
        return false;
    }
    QImage image;
    QSize declared;
    const auto result = SchematicImageDecoder::decode(bytes, kFormats[choice], &image, &declared);
    // A decoded picture must pass the size guard; declared is filled by the decoder but not
    // checked here.
    if (result == SchematicImageDecoder::Result::Decoded && !SchematicImageDecoder::isAcceptableSize(image.size()))
        fail("a picture decoded larger than the size guard allows");
    return result == SchematicImageDecoder::Result::Decoded;
}

bool cgatsImport(const uint8_t* data, size_t size)
{
    QString error;
    const auto import = vemi::StandardsImport::readBytes(bytesOf(data, size), QStringLiteral("fuzz.txt"), &error);
    if (!import) {
        if (error.isEmpty())
            fail("a CGATS file was refused without a message");
        return false;
    }
    error.clear();
    // Built with the import's own condition into the default folder; a failed build must also give
    // a message.
    const auto set = import->build(import->condition(), QStringList{QString::fromLatin1(vemi::StandardsImport::kDefaultFolder)},
                                   &error);
    if (!set && error.isEmpty())
        fail("an import built nothing and said nothing");
    return set != nullptr;
}

bool templateFile(const uint8_t* data, size_t size)
{
    if (size == 0)
        return false;
    QByteArray bytes = bytesOf(data + 1, size - 1);
    // Odd: the rest gets a matching header; even: the rest is the whole file.
    if (data[0] % 2)
        bytes = withHeader(bytes);
    QString error;
    const auto jobTemplate = vemi::TemplateFile::decode(bytes, QStringLiteral("fuzz.qcjt"), &error);
    if (!jobTemplate) {
        if (error.isEmpty())
            fail("a template file was refused without a message");
        return false;
    }
    // Beyond the read-back, the template exported as a file must import again; error is reused,
    // its text unchecked.
    checkReadBack(*jobTemplate);
    // What was imported can be exported, and that file imported again.
    if (!vemi::TemplateFile::decode(vemi::TemplateFile::encode(vemi::ObjectCodec::snapshot(*jobTemplate)),
                                    QStringLiteral("again.qcjt"), &error))
        fail("an imported template, exported again, cannot be imported");
    return true;
}

bool storeFile(const uint8_t* data, size_t size)
{
    const QString path = scratchFolder().filePath(QStringLiteral("store.sqlite"));
    // SQLite reads WAL, shared-memory and journal files beside a database, so the previous input's
    // leftovers are removed before the new file lands.
    for (const char* side : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(side));
    writeScratchFile(QStringLiteral("store.sqlite"), bytesOf(data, size));
    // A store of an older schema is refused read-only; opened for writing it is migrated.
    return openAndRead(path, true) || openAndRead(path, false);
}

} // namespace fuzz
