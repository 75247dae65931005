// Writes the seed corpora of the fuzz targets into a folder (fuzz/corpus of
// the repository): the stored rows of the sample data, small stores, a few
// pictures of each format, the CGATS files of the import tests and the
// sample templates exported to files. Rerun it
// when the stored format changes:  fuzzseeds fuzz/corpus
// A seed named "refused-..." is one the product must refuse; the replay test
// expects every other seed to be accepted.
#include "fuzz/FuzzEntryPoints.h"

#include "app/sampledata/SampleData.h"
#include "host/domain/BaseObject.h"
#include "host/domain/ObjectCodec.h"
#include "host/domain/ObjectRegistry.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/SchematicImage.h"
#include "host/domain/TemplateFile.h"
#include "host/store/FillEmptyStore.h"
#include "host/store/StoreDatabase.h"
#include "host/store/StoreError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

using namespace vemi;

namespace {

// Rows larger than this have their schematic replaced by a small picture: the
// corpus stays small, and the picture target fuzzes pictures.
constexpr int kLargestRow = 16 * 1024;

// Creates missing parent folders; a failed or short write throws StoreError, which main reports
// before exiting with 1.
void save(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        throw StoreError("cannot write " + path.toStdString());
}

QByteArray drawing(const char* format, QSize size)
{
    // White with a dark-blue border one pixel in and a red block: a 32 x 20 picture gets a 16 x 6
    // block at (8, 5).
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::darkBlue);
    painter.drawRect(1, 1, size.width() - 3, size.height() - 3);
    painter.fillRect(size.width() / 4, size.height() / 4, size.width() / 2, size.height() / 3, Qt::red);
    // The painter must be ended before the image it draws on is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Qt writes no GIF: one pixel, by hand.
QByteArray gif()
{
    static const unsigned char kBytes[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0,
                                           0xff, 0xff, 0xff, 0x21, 0xf9, 4, 1, 0, 0, 0, 0, 0x2c, 0, 0, 0, 0,
                                           1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3b};
    return QByteArray(reinterpret_cast<const char*>(kBytes), int(sizeof kBytes));
}

// Only job templates with a schematic change: the picture becomes a 24 x 16 PNG and the template
// is encoded again; every other row comes back unchanged.
QByteArray shrunk(const QByteArray& row)
{
    const auto object = ObjectCodec::deserialize(row);
    const auto jobTemplate = std::dynamic_pointer_cast<QCJobTemplate>(object);
    if (!jobTemplate || !jobTemplate->schematicImage())
        return row;
    const QByteArray png = drawing("png", QSize(24, 16));
    jobTemplate->schematicImage()->setFormat("png");
    jobTemplate->schematicImage()->setImageData(std::vector<unsigned char>(png.begin(), png.end()));
    return ObjectCodec::serialize(*jobTemplate);
}

QString fileNameOf(const std::string& type, int index)
{
    // Type "Standard" and index 3 give "Standard-03".
    return QStringLiteral("%1-%2").arg(QString::fromStdString(type)).arg(index, 2, 10, QLatin1Char('0'));
}

// The sample store's rows; a library's row is followed by its members' rows.
void writeStoredObjects(StoreDatabase& store, const QString& folder)
{
    // Rows by id, oversized ones shrunk, and the type, name, id order in which they are written.
    std::map<std::string, QByteArray> rowOf;
    std::vector<std::pair<std::string, std::string>> order;
    QSqlQuery rows = store.run(QStringLiteral("SELECT id, type, data FROM objects ORDER BY type, name, id"));
    while (rows.next()) {
        const std::string id = rows.value(0).toString().toStdString();
        QByteArray data = rows.value(2).toByteArray();
        rowOf[id] = data.size() > kLargestRow ? shrunk(data) : data;
        order.emplace_back(rows.value(1).toString().toStdString(), id);
    }
    std::map<std::string, int> countOf;
    for (const auto& [type, id] : order) {
        // At most three seeds per type, numbered 1 to 3; later rows of a type are skipped.
        if (++countOf[type] > 3)
            continue;
        QByteArray seed = rowOf[id];
        // Members follow the library row in the order of its references, each after the separator
        // the target splits on; references with no row of their own are left out.
        for (const std::string& member : ObjectCodec::deserialize(seed)->referencedIds()) {
            if (rowOf.count(member))
                seed += fuzz::kRowSeparator + rowOf[member];
        }
        save(folder + QLatin1Char('/') + fileNameOf(type, countOf[type]), seed);
    }
    // Every registered type, also those only ever stored inside another object.
    for (const std::string& type : ObjectRegistry::typeIds())
        save(folder + QStringLiteral("/empty-") + QString::fromStdString(type),
             ObjectCodec::serialize(*ObjectRegistry::create(type)));
}

// The sample templates exported (with a small picture): each as a whole file
// and as the content behind its header (the first byte chooses, see
// fuzz::templateFile), and one cut short and one of a newer version.
void writeTemplateFiles(StoreDatabase& store, const QString& folder)
{
    // Templates only, ordered by name; index numbers the files from 1.
    QSqlQuery rows = store.run(QStringLiteral("SELECT data FROM objects WHERE type = ? ORDER BY name"),
                               {QString::fromStdString(QCJobTemplate::typeId())});
    for (int index = 1; rows.next(); ++index) {
        const ObjectSnapshot snapshot = ObjectCodec::snapshot(*ObjectCodec::deserialize(shrunk(rows.value(0).toByteArray())));
        const QByteArray file = TemplateFile::encode(snapshot);
        const QString name = QStringLiteral("-%1.qcjt").arg(index, 2, 10, QLatin1Char('0'));
        // First byte 0, even: the target reads the rest as the whole file.
        save(folder + QStringLiteral("/sample") + name, QByteArray(1, 0) + file);
        // First byte 1, odd: the target adds a matching header, so this seed holds only the
        // snapshot's CBOR.
        save(folder + QStringLiteral("/content-sample") + name, QByteArray(1, 1) + snapshot.toCbor());
        // The two refused seeds are written for the first template only.
        if (index > 1)
            continue;
        // The file less its last 40 bytes, which must be refused.
        save(folder + QStringLiteral("/refused-cut-short") + name, QByteArray(1, 0) + file.left(file.size() - 40));
        QByteArray newer = file;
        // The header's version text raised by one, which must be refused.
        newer.replace("QC Job Template 1 ", "QC Job Template 2 ");
        save(folder + QStringLiteral("/refused-newer") + name, QByteArray(1, 0) + newer);
    }
}

void fillSampleStore(const QString& path)
{
    QString error;
    // The sample data as one object set; prepare runs before execute on the opened store.
    const auto set = SampleData::buildSet(&error);
    if (!set)
        throw StoreError("no sample data: " + error.toStdString());
    StoreDatabase store(path, StoreOptions());
    store.open();
    set->prepare();
    set->execute(store);
}

// Small stores: an empty one of this version, and one of the first schema
// version that opening must migrate.
void writeStores(const QString& scratch, const QString& folder)
{
    // Both stores are built alike; version1 is then altered to look like the first schema.
    for (const QString& name : {QStringLiteral("current"), QStringLiteral("version1")}) {
        const QString path = scratch + QLatin1Char('/') + name + QStringLiteral(".sqlite");
        {
            StoreDatabase store(path, StoreOptions());
            store.open();
            // A small tree: folder f2 inside f1, and object o1 listed in f2.
            store.run(QStringLiteral("INSERT INTO folders VALUES('f1', 'Standard', NULL, 'Imported')"));
            store.run(QStringLiteral("INSERT INTO folders VALUES('f2', 'Standard', 'f1', 'Deck')"));
            store.run(QStringLiteral("INSERT INTO objects(id, type, name, data) VALUES('o1', 'Standard', 'Red', x'a0')"));
            store.run(QStringLiteral("INSERT INTO dir_entries VALUES('e1', 'o1', 'f2')"));
            // Rollback journal mode, so the whole database is in the single file read below, with
            // no WAL file beside it.
            store.run(QStringLiteral("PRAGMA journal_mode = DELETE"));
            if (name == QStringLiteral("version1")) {
                // The revision column dropped and user_version set to 1: the markers of the first
                // schema version.
                store.run(QStringLiteral("ALTER TABLE objects DROP COLUMN revision"));
                store.run(QStringLiteral("PRAGMA user_version = 1"));
            }
            // Small pages keep the seed small.
            store.run(QStringLiteral("PRAGMA page_size = 512"));
            // SQLite applies a new page size only when the database is rebuilt, which VACUUM does
            // while compacting the file.
            store.run(QStringLiteral("VACUUM"));
        }
        // The store was closed at the end of the block above, so the file read here is complete.
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        save(folder + QLatin1Char('/') + name, file.readAll());
    }
}

void writePictures(const QString& folder)
{
    // The first byte: 0 a picked file, else the stored format (see fuzz::schematicPicture).
    const std::vector<std::pair<const char*, QByteArray>> pictures = {
        {"png", drawing("png", QSize(32, 20))}, {"jpg", drawing("jpg", QSize(32, 20))},
        {"bmp", drawing("bmp", QSize(8, 6))}, {"gif", gif()}, {"ico", drawing("ico", QSize(16, 16))}};
    // An icon is no stored format, only one a picked file may have.
    const std::map<std::string, char> storedChoice = {{"png", 1}, {"jpg", 2}, {"gif", 4}, {"bmp", 5}};
    // Each picture becomes a picked-file seed with first byte 0; stored formats also get a seed
    // whose first byte is their index in the target's list: png 1, jpg 2, gif 4, bmp 5.
    for (const auto& [format, bytes] : pictures) {
        save(folder + QStringLiteral("/picked.") + format, QByteArray(1, 0) + bytes);
        if (storedChoice.count(format))
            save(folder + QStringLiteral("/stored.") + format, QByteArray(1, storedChoice.at(format)) + bytes);
    }
}

QByteArray cgats(const QByteArray& keywords, const QByteArray& fields, const QList<QByteArray>& rows)
{
    // The counts come from the arguments: the five Lab fields give NUMBER_OF_FIELDS 5, and three
    // rows NUMBER_OF_SETS 3.
    QByteArray text = "CGATS.17\n" + keywords;
    text += "NUMBER_OF_FIELDS " + QByteArray::number(fields.split(' ').size()) + "\n";
    text += "BEGIN_DATA_FORMAT\n" + fields + "\nEND_DATA_FORMAT\n";
    text += "NUMBER_OF_SETS " + QByteArray::number(rows.size()) + "\nBEGIN_DATA\n";
    for (const QByteArray& row : rows)
        text += row + "\n";
    return text + "END_DATA\n";
}

void writeCgatsFiles(const QString& folder)
{
    const QByteArray lab = "SAMPLE_ID SAMPLE_NAME LAB_L LAB_A LAB_B";
    // Three rows: one name quoted because it holds a space, and two samples both named Red.
    save(folder + "/lab-d50.txt", cgats("DESCRIPTOR \"Supplier fan deck\"\nILLUMINANT \"D50\"\nOBSERVER \"2\"\n", lab,
                                        {"1 Red 42.43 51.05 28.62", "2 \"Sky Blue\" 28 15 -49", "3 Red 50 0 0"}));
    // Lab and spectral fields in one table.
    save(folder + "/lab-and-spectra.txt",
         cgats("MEASUREMENT_CONDITION \"D65/10\"\n", "SAMPLE_NAME LAB_L LAB_A LAB_B SPECTRAL_NM400 SPECTRAL_NM700",
               {"Grey 50 0 0 18 18"}));
    save(folder + "/spectra-percent.txt",
         cgats("WEIGHTING_FUNCTION \"ILLUMINANT, D50\"\nOBSERVER \"2 degree\"\n",
               "SAMPLE_NAME SPECTRAL_NM380 SPECTRAL_NM480 SPECTRAL_NM580 SPECTRAL_NM680 SPECTRAL_NM730",
               {"White 90 90 90 90 90", "Orange 5 6 40 80 85"}));
    // Spectra as factors, with bare nm field names.
    save(folder + "/spectra-factors.txt",
         cgats("ILLUMINANT \"D65\"\nOBSERVER \"10\"\n", "SAMPLE_ID nm400 nm500 nm600 nm700",
               {"P1 1 1 1 1", "P2 0.5 0.5 0.5 0.5"}));
    save(folder + "/no-condition-latin1.txt", cgats("", lab, {"1 Gr\xfcn 50 -40 30", "2 \"Gr\xc3\xbcn\" 50 -40 31"}));
    // Rows of four and six values against five fields, which must be refused.
    save(folder + "/refused-short-row.txt", cgats("", lab, {"1 Red 42 51", "2 Blue 28 15 -49 28"}));
    // Layouts of measuring and profiling tools: counts left out, XYZ only, several tables.
    save(folder + "/counts-left-out-crlf.txt",
         QByteArray("CGATS.17\r\n"
             "NUMBER_OF_SETS 2\r\n"
             "LGOROWLENGTH 2\r\n"
             "INFO \"sRGB\"\r\n"
             "MEASUREMENT_SOURCE \"Illumination=D50\tObserverAngle=2\xc2\xb0" "\tWhiteBase=Abs\tFilter=No\"\r\n"
             "BEGIN_DATA_FORMAT\r\n"
             "SampleID SAMPLE_NAME RGB_R RGB_G RGB_B LAB_L LAB_A LAB_B\r\n"
             "END_DATA_FORMAT\r\n"
             "BEGIN_DATA\r\n"
             "1 A1 255 0 0 54.29 80.80 69.89\r\n"
             "2 A2 0 255 0 87.82 -79.27 80.99\r\n"
             "END_DATA\r\n"));
    // XYZ values but no Lab or spectral fields, under a CTI3 first line instead of CGATS.17.
    save(folder + "/xyz-only.txt",
         QByteArray("CTI3\n"
             "DESCRIPTOR \"Display measurements\"\n"
             "KEYWORD \"SAMPLE_LOC\"\n"
             "NUMBER_OF_FIELDS 8\n"
             "BEGIN_DATA_FORMAT\n"
             "SAMPLE_ID SAMPLE_LOC RGB_R RGB_G RGB_B XYZ_X XYZ_Y XYZ_Z\n"
             "END_DATA_FORMAT\n"
             "NUMBER_OF_SETS 2\n"
             "BEGIN_DATA\n"
             "1 \"A1\" 100 100 100 96.42 100 82.49\n"
             "2 \"A2\" 100 0 0 41.24 21.26 1.93\n"
             "END_DATA\n"));
    // Two tables in one file, the second with spectral fields.
    save(folder + "/several-tables.txt",
         QByteArray("CGATS.17\n"
             "MEASUREMENT_SOURCE \"Illumination=D65 ObserverAngle=10\"\n"
             "BEGIN_DATA_FORMAT\n"
             "SAMPLE_ID RGB_R RGB_G RGB_B\n"
             "END_DATA_FORMAT\n"
             "BEGIN_DATA\n"
             "1 255 0 0\n"
             "END_DATA\n"
             "CGATS.17\n"
             "BEGIN_DATA_FORMAT\n"
             "SAMPLE_ID SPEC_400 SPEC_550 SPEC_700\n"
             "END_DATA_FORMAT\n"
             "BEGIN_DATA\n"
             "Grey 0.5 0.5 0.5\n"
             "END_DATA\n"));
    // Device RGB values only, with no colour measurement; named refused, so the replay test
    // expects a refusal.
    save(folder + "/refused-device-values-only.txt",
         QByteArray("CGATS.17\n"
             "BEGIN_DATA_FORMAT\n"
             "SAMPLE_ID RGB_R RGB_G RGB_B\n"
             "END_DATA_FORMAT\n"
             "BEGIN_DATA\n"
             "1 255 0 0\n"
             "END_DATA\n"));
}

} // namespace

int main(int argc, char* argv[])
{
    // Set before the application object exists, so the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // The application exists before the argument check; a wrong count exits with 2, a thrown error
    // with 1, success with 0.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzzseeds CORPUS_FOLDER\n");
        return 2;
    }
    const QString corpus = QString::fromLocal8Bit(argv[1]);
    try {
        // Sample and small stores are built here; the folder is removed when it goes out of scope
        // at the end of the try block.
        QTemporaryDir scratch;
        const QString samplePath = scratch.filePath(QStringLiteral("sample.sqlite"));
        fillSampleStore(samplePath);
        {
            // Opened again in its own block, so the store is closed once both writers are done.
            StoreDatabase store(samplePath, StoreOptions());
            store.open();
            writeStoredObjects(store, corpus + QStringLiteral("/storedobject"));
            writeTemplateFiles(store, corpus + QStringLiteral("/templatefile"));
        }
        writeStores(scratch.path(), corpus + QStringLiteral("/storefile"));
        writePictures(corpus + QStringLiteral("/schematicpicture"));
        writeCgatsFiles(corpus + QStringLiteral("/cgatsimport"));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fuzzseeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
