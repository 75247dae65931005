/*
 * Exercises the import of colour standards from CGATS-style text: parsing, storage, the command
 * line and the shell's menu. Helpers build file text (cgats, lines, greyXyz), turn it into an
 * AddObjectSet filed under "Imported" (importSet), and read back what a TempStore holds. The
 * data-driven tests check names, Lab values, conditions, notes and screen colours for many file
 * layouts, and the wording of refusals. Other tests cover folders shared across repeated imports,
 * rollback of a failing write, the exit codes and output of a QcHostRun process, and the menu flow
 * driven by injected choosers, a condition asker and message-box answers.
 */
#include "tests/common/TestMain.h"
#include "tests/common/ModalAnswer.h"
#include "tests/common/QcHostRun.h"
#include "tests/common/RawConnection.h"
#include "tests/common/TempStore.h"
#include "tests/common/WrittenFile.h"

#include "app/ShellWindow.h"
#include "app/standardsimport/StandardsImport.h"
#include "app/standardsimport/StandardsImportRunner.h"
#include "app/standardsimport/UntrustedText.h"
#include "colour/SpectralToLab.h"
#include "host/domain/ColorimetricCondition.h"
#include "host/domain/AppearanceValues.h"
#include "host/domain/ColorStandardsLibrary.h"
#include "host/domain/DirEntry.h"
#include "host/domain/LabValue.h"
#include "host/domain/RGBValue.h"
#include "host/domain/Standard.h"
#include "host/store/AddObjectSet.h"
#include "host/store/DirectoryTreeResponse.h"
#include "host/widgets/TreePickerDialog.h"

#include <QAction>
#include <QTreeView>

#include <lcms2.h>

#include <cmath>

using namespace vemi;

namespace {

// NUMBER_OF_FIELDS counts the space-separated names, e.g. 5 for kLabFields. declaredRows lets a
// row claim a NUMBER_OF_SETS other than the true count; -1 keeps the true count. With no keywords,
// NUMBER_OF_SETS is the text's sixth line and the first data row its eighth, which is where the
// refusal messages point.
QByteArray cgats(const QByteArray& keywords, const QByteArray& fields, const QList<QByteArray>& rows,
                 int declaredRows = -1)
{
    QByteArray text = "CGATS.17\n" + keywords;
    text += "NUMBER_OF_FIELDS " + QByteArray::number(fields.split(' ').size()) + "\n";
    text += "BEGIN_DATA_FORMAT\n" + fields + "\nEND_DATA_FORMAT\n";
    text += "NUMBER_OF_SETS " + QByteArray::number(declaredRows < 0 ? rows.size() : declaredRows) + "\n";
    text += "BEGIN_DATA\n";
    for (const QByteArray& row : rows)
        text += row + "\n";
    return text + "END_DATA\n";
}

// A file as a tool writes it, line by line.
QByteArray lines(const QByteArrayList& lines, const QByteArray& end = "\n")
{
    // The separator is appended after the last line too, so every line ends with it; "\r\n" gives
    // a CRLF file.
    return lines.join(end) + end;
}

// XYZ of a neutral grey of lightness L under a condition, with Y = scale for its white.
QByteArray greyXyz(double L, const char* illuminant, const char* observer, double scale = 100.0)
{
    // Only the converter's white is used, so two wavelengths suffice.
    const auto white = SpectralToLab::create(ColorimetricCondition(illuminant, observer), {380, 780})->white();
    // Inverts L = 116·∛Y − 16: L 100 gives Y 1 (the white itself), and L 40 gives (56/116)³ ≈
    // 0.1125. scale 1.0 then divides everything by 100.
    const double y = std::pow((L + 16.0) / 116.0, 3.0) * scale / 100.0;
    return QByteArray::number(white[0] * y, 'f', 6) + ' ' + QByteArray::number(white[1] * y, 'f', 6) + ' '
           + QByteArray::number(white[2] * y, 'f', 6);
}

// Five fields: an id, a name and Lab.
const QByteArray kLabFields = "SAMPLE_ID SAMPLE_NAME LAB_L LAB_A LAB_B";
// A condition of D65 with observer 10, given by keywords.
const QByteArray kD65Keywords = "ILLUMINANT \"D65\"\nOBSERVER \"10\"\n";

// Counts rows straight from the store's database file, by raw SQL with the table name inserted
// into the text.
int rowsIn(TempStore& store, const char* table)
{
    return RawConnection(store.path()).scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
}

// Null when the first appearance is missing, has no colour values, or its first colour value is
// not a LabValue.
std::shared_ptr<LabValue> labOf(const Standard& standard)
{
    const auto appearance = standard.appearanceValues(0);
    return appearance && !appearance->colorValues().empty()
               ? std::dynamic_pointer_cast<LabValue>(appearance->colorValues().front())
               : nullptr;
}

// The conditions of the stored standards' Lab values; empty when nothing was stored.
QString storedConditions(TempStore& store)
{
    QStringList conditions;
    for (const auto& standard : store.fetchAll<Standard>())
        conditions << QString::fromStdString(labOf(*standard)->colorimetricCondition());
    // Duplicates go, first occurrences keep their order, so standards sharing one condition give
    // that single text.
    conditions.removeDuplicates();
    return conditions.join(QStringLiteral(", "));
}

// The screen colour of a Lab value by Little CMS: XYZ of the illuminant's white, Bradford to D50, sRGB.
QColor expectedScreenColour(double L, double a, double b, const std::string& illuminant)
{
    // D50 gets its white chromaticity; any other illuminant is treated as D65.
    cmsCIExyY whiteXyY = illuminant == "D50" ? cmsCIExyY{0.3457, 0.3585, 1.0} : cmsCIExyY{0.3127, 0.3290, 1.0};
    cmsCIEXYZ white;
    cmsxyY2XYZ(&white, &whiteXyY);
    const cmsCIELab lab = {L, a, b};
    cmsCIEXYZ xyz;
    // Lab to XYZ relative to that white, before adapting to D50, which the XYZ profile works in.
    cmsLab2XYZ(&white, &xyz, &lab);
    cmsCIEXYZ adapted;
    cmsAdaptToIlluminant(&adapted, &white, cmsD50_XYZ(), &xyz);
    cmsHPROFILE xyzProfile = cmsCreateXYZProfile();
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // XYZ in doubles to 8-bit sRGB; the transform and both profiles are freed after one pixel.
    cmsHTRANSFORM transform =
        cmsCreateTransform(xyzProfile, TYPE_XYZ_DBL, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    unsigned char rgb[3] = {};
    cmsDoTransform(transform, &adapted, rgb, 1);
    cmsDeleteTransform(transform);
    cmsCloseProfile(xyzProfile);
    cmsCloseProfile(srgb);
    return QColor(rgb[0], rgb[1], rgb[2]);
}

// What an import of file would write, filed under "Imported"; null, with the reason in error, when refused.
std::shared_ptr<AddObjectSet> importSet(const QByteArray& file, const QString& fileName, QString* error,
                                        QStringList* notes = nullptr)
{
    // On refusal readBytes returns null and the reason goes into error. Notes are copied only from
    // a successful read, and only when asked for.
    const auto import = StandardsImport::readBytes(file, fileName, error);
    if (import && notes)
        *notes = import->notes();
    // Builds with the condition read from the file and a folder path of just "Imported".
    return import ? import->build(import->condition(), QStringList{"Imported"}, error) : nullptr;
}

} // namespace

class tst_StandardsImport : public QObject
{
    Q_OBJECT

private slots:
    void importsLibrary_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<double>>("lab"); // L, a, b of each standard in turn
        QTest::addColumn<QStringList>("notes"); // each in the import's notes

        // The library is named after the file, "colours.txt", unless the file has a DESCRIPTOR.
        const auto row = [](const char* name, const QByteArray& file, const char* condition, const QStringList& names,
                            const QList<double>& lab, const QStringList& notes = {}, const char* library = "colours") {
            QTest::newRow(name) << file << QString(library) << QString(condition) << names << lab << notes;
        };
        // ∛0.5 ≈ 0.7937, so L ≈ 76.07.
        const double greyL = 116.0 * std::cbrt(0.5) - 16.0; // of a grey reflecting half the light
        // "CIE 1931" must be read as the 2-degree observer; the DESCRIPTOR gives the library name.
        row("Lab only, condition from keywords, the observer named by its year, 1931: 2 degrees",
            cgats("DESCRIPTOR \"Supplier fan deck\"\nILLUMINANT \"D50\"\nOBSERVER \"CIE 1931\"\n", kLabFields,
                  {"1 Red 42.43 51.05 28.62", "2 \"Dark Blue\" 28.37 15.42 -49.80"}),
            "D50/2", {"Red", "Dark Blue"}, {42.43, 51.05, 28.62, 28.37, 15.42, -49.80}, {}, "Supplier fan deck");
        // Values in percent: 100 means reflectance 1 and L 100, and 50 means 0.5 and greyL; both
        // stay neutral, with a = b = 0.
        row("spectra only in percent: Lab computed, greys neutral",
            cgats("WEIGHTING_FUNCTION \"ILLUMINANT, D50\"\nOBSERVER \"2 degree\"\n",
                  "SAMPLE_NAME SPECTRAL_NM380 SPECTRAL_NM480 SPECTRAL_NM580 SPECTRAL_NM680 SPECTRAL_NM730",
                  {"Paper 100 100 100 100 100", "Grey 50 50 50 50 50"}),
            "D50/2", {"Paper", "Grey"}, {100, 0, 0, greyL, 0, 0});
        // The second Red cannot become "Red 2", which the file uses itself, so it becomes "Red 3";
        // the fourth becomes "Red 4".
        row("repeated names numbered past names the file has",
            cgats(kD65Keywords, kLabFields,
                  {"1 Red 40 50 20", "2 Red 41 50 20", "3 \"Red 2\" 42 50 20", "4 Red 43 50 20"}),
            "D65/10", {"Red", "Red 3", "Red 2", "Red 4"}, {40, 50, 20, 41, 50, 20, 42, 50, 20, 43, 50, 20});
        // Only the control and override characters are dropped; printable text next to them stays,
        // which is why the expected library name keeps the bracketed remnants. The second row's
        // quoted SAMPLE_ID holds nothing printable.
        row("control characters and direction overrides left out of names",
            cgats("DESCRIPTOR \"lib\x1b]0;PWNED\x07\x1b[31m\"\n" + kD65Keywords, kLabFields,
                  {"1 \"Red\xe2\x80\xae" "der\" 42 51 28", "\"\x1b[2J\" \"\xc2\x9b" "Blue\" 28 15 -49"}),
            "D65/10", {"Redder", "Blue"}, {42, 51, 28, 28, 15, -49}, {}, "lib]0;PWNED[31m");
        // The raw byte for ü is not valid UTF-8; reading it as Latin-1 gives "Grün".
        row("names outside ASCII (Latin-1)", cgats(kD65Keywords, kLabFields, {"1 Gr\xfcn 50 -40 30"}), "D65/10",
            {"Grün"}, {50, -40, 30});

        // Layouts of measuring, profiling and grading tools.
        row("condition only in MEASUREMENT_SOURCE, tab-separated with degree sign",
            cgats("MEASUREMENT_SOURCE \"Illumination=D50\tObserverAngle=2\xc2\xb0\tWhiteBase=Abs\tFilter=No\"\n",
                  kLabFields, {"1 Red 42.43 51.05 28.62"}),
            "D50/2", {"Red"}, {42.43, 51.05, 28.62});
        // ILLUMINATION_NAME decides the illuminant (D65), while the observer 10 comes from
        // MEASUREMENT_SOURCE; the notes name both sources.
        row("MEASUREMENT_SOURCE and ILLUMINATION_NAME disagree: the message names both",
            cgats("ILLUMINATION_NAME \"D65\"\nMEASUREMENT_SOURCE \"Illumination=D50 ObserverAngle=10\"\n", kLabFields,
                  {"1 Red 42.43 51.05 28.62"}),
            "D65/10", {"Red"}, {42.43, 51.05, 28.62},
            {"ILLUMINATION_NAME names D65", "MEASUREMENT_SOURCE names D50", "took D65"});
        // NUMBER_OF_SETS comes before the format and NUMBER_OF_FIELDS is absent. The id column is
        // spelled SampleID, and lines end in CRLF. The RGB columns are ignored in favour of Lab.
        row("no NUMBER_OF_FIELDS, NUMBER_OF_SETS first, SampleID, CRLF",
            lines({"CGATS.17", "NUMBER_OF_SETS 3", "LGOROWLENGTH 3", "INFO \"sRGB\"",
                   "MEASUREMENT_SOURCE \"Illumination=D50 ObserverAngle=2\"", "BEGIN_DATA_FORMAT",
                   "SampleID SAMPLE_NAME RGB_R RGB_G RGB_B LAB_L LAB_A LAB_B", "END_DATA_FORMAT", "BEGIN_DATA",
                   "1 A1 255 0 0 54.29 80.80 69.89", "2 A2 0 255 0 87.82 -79.27 80.99",
                   "3 A3 0 0 255 29.57 68.30 -112.03", "END_DATA"},
                  "\r\n"),
            "D50/2", {"A1", "A2", "A3"}, {54.29, 80.80, 69.89, 87.82, -79.27, 80.99, 29.57, 68.30, -112.03});
        // XYZ of greys at L 100 and 40 must come back as exactly those L values with a = b = 0,
        // under the D50/2 assumed for a file without a condition.
        row("XYZ only, no condition: D50/2, named by SAMPLE_LOC",
            lines({"CTI3", "DESCRIPTOR \"Display measurements\"", "KEYWORD \"SAMPLE_LOC\"", "NUMBER_OF_FIELDS 8",
                   "BEGIN_DATA_FORMAT", "SAMPLE_ID SAMPLE_LOC RGB_R RGB_G RGB_B XYZ_X XYZ_Y XYZ_Z", "END_DATA_FORMAT",
                   "NUMBER_OF_SETS 2", "BEGIN_DATA", "1 \"A1\" 100 100 100 " + greyXyz(100, "D50", "2"),
                   "2 \"A2\" 50 50 50 " + greyXyz(40, "D50", "2"), "END_DATA"}),
            "D50/2", {"A1", "A2"}, {100, 0, 0, 40, 0, 0}, {"taken as D50/2"}, "Display measurements");
        // White has Y = 1 here rather than 100, which the notes mention. Without a name column,
        // SAMPLE_ID names the standard.
        row("XYZ only on the scale of 1 for white, under the file's condition, named by SAMPLE_ID",
            cgats(kD65Keywords, "SAMPLE_ID XYZ_X XYZ_Y XYZ_Z", {"P1 " + greyXyz(100, "D65", "10", 1.0)}), "D65/10",
            {"P1"}, {100, 0, 0}, {"Y = 1"});
        // Here the values are fractions: 1 means full reflectance and L 100, unlike the percent
        // row above.
        row("spectra as SPEC_380, no NUMBER_OF_SETS",
            lines({"CGATS.17", "ILLUMINANT D50", "OBSERVER 2", "NUMBER_OF_FIELDS 4", "BEGIN_DATA_FORMAT",
                   "SAMPLE_NAME SPEC_380 SPEC_550 SPEC_730", "END_DATA_FORMAT", "BEGIN_DATA", "Paper 1 1 1",
                   "END_DATA"}),
            "D50/2", {"Paper"}, {100, 0, 0});
        // The first table has RGB only, so the spectra of the second table are used, under the
        // condition from the first header.
        row("several tables: the first with colour data, the condition from the first header",
            lines({"CGATS.17", "MEASUREMENT_SOURCE \"Illumination=D50 ObserverAngle=2\"", "BEGIN_DATA_FORMAT",
                   "SAMPLE_ID RGB_R RGB_G RGB_B", "END_DATA_FORMAT", "BEGIN_DATA", "1 255 0 0", "END_DATA", "CGATS.17",
                   "BEGIN_DATA_FORMAT", "SAMPLE_ID SPECTRAL_380 SPECTRAL_730", "END_DATA_FORMAT", "BEGIN_DATA",
                   "Grey 0.5 0.5", "END_DATA"}),
            "D50/2", {"Grey"}, {greyL, 0, 0}, {"table 2"});
        // Its XYZ columns hold nonsense: the values must come from LAB_*.
        QList<QByteArray> press;
        QStringList pressNames;
        QList<double> pressLab;
        // 1617 rows: L = 5 + i % 90 lies in 5…94, a = i % 50 − 25.5 in −25.5…23.5, and b = 30 − i
        // % 61 in −30…30. For i = 1 that gives 6, −24.5, 29.
        for (int i = 1; i <= 1617; ++i) {
            const double L = 5 + i % 90, a = (i % 50) - 25.5, b = 30 - (i % 61);
            // The XYZ columns get 1 2 3 in every row, so only LAB_* can yield the expected values.
            press << QStringLiteral("%1 P%1 0 40 100 0 1 2 3 %2 %3 %4").arg(i).arg(L).arg(a).arg(b).toUtf8();
            pressNames << "P" + QString::number(i);
            pressLab << L << a << b;
        }
        // The three bytes in front are the UTF-8 byte order mark.
        row("press characterization set, byte order mark",
            "\xef\xbb\xbf" + cgats("KEYWORD \"SampleID\"\nMEASUREMENT_SOURCE \"Illumination=D50 ObserverAngle=2\"\n",
                                 "SampleID SAMPLE_NAME CMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y XYZ_Z LAB_L LAB_A LAB_B",
                                 press),
            "D50/2", pressNames, pressLab);
    }

    void importsLibrary()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, library);
        QFETCH(QString, condition);
        QFETCH(QStringList, names);
        QFETCH(QList<double>, lab);
        QFETCH(QStringList, notes);

        TempStore store;
        QString error;
        QStringList noted;
        // This file name gives the default library name "colours".
        const auto set = importSet(file, QStringLiteral("colours.txt"), &error, &noted);
        QVERIFY2(set, qPrintable(error));
        QC_VERIFY_CONTAINS(noted.join(' '), notes);
        QVERIFY(!store.run(set).error);
        const auto libraries = store.fetchAll<ColorStandardsLibrary>(2);
        QCOMPARE(libraries.size(), size_t(1));
        QCOMPARE(QString::fromStdString(libraries[0]->name()), library);
        const auto standards = libraries[0]->standards();
        QCOMPARE(int(standards.size()), names.size());
        for (size_t i = 0; i < standards.size(); ++i) {
            QCOMPARE(QString::fromStdString(standards[i]->name()), names[int(i)]);
            const auto value = labOf(*standards[i]);
            QVERIFY(value);
            const double L = lab[int(3 * i)], a = lab[int(3 * i + 1)], b = lab[int(3 * i + 2)];
            // The largest of the three differences must stay under 0.01.
            const double off = std::max({std::abs(value->L() - L), std::abs(value->a() - a), std::abs(value->b() - b)});
            QVERIFY2(off < 0.01, qPrintable(names[int(i)]));
            QCOMPARE(QString::fromStdString(value->colorimetricCondition()), condition);
            if (i >= 10)
                continue; // the screen colours of a few tell whether the conversion is wired up
            const auto rgb = standards[i]->displayRGB();
            QVERIFY(rgb);
            // The illuminant part of the condition picks the white: D50 here, or D65 for the
            // D65/10 rows.
            const QColor expected = expectedScreenColour(L, a, b, condition.section('/', 0, 0).toStdString());
            // The 8-bit channels must match exactly.
            QCOMPARE(QColor(rgb->red(), rgb->green(), rgb->blue()), expected);
        }
    }

    void repeatedImportsShareTheirFolders()
    {
        TempStore store;
        const QByteArray file = cgats(kD65Keywords, kLabFields, {"1 Red 42 51 28", "2 Blue 28 15 -49"});
        // Two imports of the same file, each with its own freshly built set.
        for (int round = 0; round < 2; ++round) {
            QString error;
            const auto set = importSet(file, QStringLiteral("fan deck.txt"), &error);
            QVERIFY2(set, qPrintable(error));
            QVERIFY(!store.run(set).error);
        }

        // Both imports share one library folder.
        QCOMPARE(store.tree(ColorStandardsLibrary::typeId())->folders().size(), size_t(1));
        // Imported/fan deck in the standards tree holds both imports' standards.
        const auto standards = store.tree(Standard::typeId());
        // Two folders, "Imported" and "fan deck" inside it; the name comes from the file name
        // without its extension.
        QCOMPARE(standards->folders().size(), size_t(2));
        std::map<std::string, DirFolder> named;
        for (const DirFolder& folder : standards->folders())
            named[folder.name] = folder;
        QCOMPARE(named["fan deck"].parentId, named["Imported"].id);
        // Four standards, two per import, all in the "fan deck" folder.
        QCOMPARE(standards->entries().size(), size_t(4));
        for (const auto& entry : standards->entries())
            QCOMPARE(entry->folderId(), named["fan deck"].id);
    }

    void refusesMalformedFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("message"); // besides the file's name

        // No CGATS header at all.
        QTest::newRow("a letter, not CGATS") << QByteArray("Dear supplier,\nplease find our colours below.\n")
                                             << QStringList{"not a CGATS file"};
        // One value short, then one too many: Little CMS alone would shift the values in between.
        QTest::newRow("a short row made up by a long one")
            << cgats("", kLabFields, {"1 Red 42 51", "2 Blue 28 15 -49 28"}) << QStringList{"line 8", "4 values"};
        // "abc" sits in the LAB_A column of the second data row (the ninth line) and is quoted in
        // the message.
        QTest::newRow("a value that is not a number")
            << cgats("", kLabFields, {"1 Red 42 51 28", "2 Blue 28 abc -49"})
            << QStringList{"line 9", "LAB_A", "\"abc\"", "not a number"};
        // The sixth line declares 1 set while 2 rows follow.
        QTest::newRow("more rows than NUMBER_OF_SETS")
            << cgats("", kLabFields, {"1 Red 42 51 28", "2 Blue 28 15 -49"}, 1)
            << QStringList{"line 6", "NUMBER_OF_SETS is 1", "2 rows"};
        // The message names both missing kinds of data and lists the fields the file does have.
        QTest::newRow("device values only: what is missing, and the fields it has")
            << cgats("", "SAMPLE_ID RGB_R RGB_G RGB_B", {"1 255 0 0"})
            << QStringList{"no Lab data", "no XYZ data", "its fields are SAMPLE_ID, RGB_R"};
        // A comma is not accepted as a decimal separator; the message quotes the value as written.
        QTest::newRow("a decimal comma: the value as the file has it")
            << cgats("", kLabFields, {"1 Red 42,5 51 28"}) << QStringList{"line 8", "LAB_L is \"42,5\""};
        // The text ends after its only data row, its sixth line.
        QTest::newRow("no END_DATA: maybe cut short")
            << QByteArray("CGATS.17\nBEGIN_DATA_FORMAT\nLAB_L LAB_A LAB_B\nEND_DATA_FORMAT\nBEGIN_DATA\n50 0 0\n")
            << QStringList{"line 6", "without END_DATA"};
        QTest::newRow("XYZ without XYZ_Z") << cgats("", "SAMPLE_ID XYZ_X XYZ_Y", {"1 20 30"})
                                           << QStringList{"some of XYZ_X, XYZ_Y and XYZ_Z"};
        QList<QByteArray> manyRows;
        // 100,000 rows exceed the reader's limit of 32,766; the refusal points at the
        // NUMBER_OF_SETS line.
        for (int i = 0; i < 100'000; ++i)
            manyRows << "50 0 0";
        QTest::newRow("more rows than the reader takes")
            << cgats("", "LAB_L LAB_A LAB_B", manyRows)
            << QStringList{"line 6", "NUMBER_OF_SETS is 100000", "at most 32,766 rows"};
    }

    void refusesMalformedFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, message);
        QString error;
        QVERIFY(!StandardsImport::readBytes(file, QStringLiteral("bad.txt"), &error));
        // Every refusal starts with the same prefix naming the file.
        QVERIFY2(error.startsWith(QStringLiteral("Cannot import \"bad.txt\": ")), qPrintable(error));
        QC_VERIFY_CONTAINS(error, message);
    }

    // The library and its standards are one write: a failure rolls back what was written before it.
    void failedWriteLeavesStoreUntouched()
    {
        TempStore store;
        auto existing = std::make_shared<Standard>();
        existing->setName("Already stored");
        // Saved first, so its id is already in use when the import set is run.
        QVERIFY(store.save(existing));
        // The object count before the import, to compare after the failed write.
        const int objects = rowsIn(store, "objects");

        QString error;
        const auto set = importSet(cgats(kD65Keywords, kLabFields, {"1 Red 42 51 28"}), "clash.txt", &error);
        QVERIFY2(set, qPrintable(error));
        set->addObject(*existing, AddObjectSet::kTopLevel); // its id is taken: the last write fails
        QVERIFY(store.run(set).error);
        // The library and standard written before the clash are gone again.
        QCOMPARE(rowsIn(store, "objects"), objects);
        // No folder remains, so the "Imported" and "clash" folders of the failed write were undone
        // as well.
        QCOMPARE(rowsIn(store, "folders"), 0);
    }

    void commandLine_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("saying"); // on stdout for 0, on stderr otherwise
        QTest::addColumn<QString>("condition"); // of the stored Lab values; empty: nothing stored

        const QByteArray plain = cgats("", kLabFields, {"1 Red 42 51 28", "2 Blue 28 15 -49"});
        const QStringList d50{"--condition", "D50/2"};
        // A file without a condition and no option is stored as D65/10.
        QTest::newRow("no condition: defaults") << plain << QStringList() << 0 << "imported as D65/10" << "D65/10";
        QTest::newRow("no condition: --condition") << plain << d50 << 0 << "imported as D50/2" << "D50/2";
        // A condition in the file wins over --condition.
        QTest::newRow("the file's condition over --condition")
            << cgats("ILLUMINANT \"A\"\nOBSERVER \"10\"\n", kLabFields, {"1 Red 42 51 28"}) << d50 << 0 << "A/10"
            << "A/10";
        // An unknown condition exits with 2 and a message naming the option; nothing is stored.
        QTest::newRow("unknown --condition") << plain << QStringList{"--condition", "D65/7"} << 2
                                             << "--condition D65/7" << "";
        // The faulty value's ESC byte must come out written as "\x1b" in the error, never as the
        // raw byte.
        QTest::newRow("an escape sequence in a faulty value: shown, not sent")
            << cgats("", kLabFields, {"1 Red 42 \"\x1b[31m\" 28"}) << QStringList() << 2
            << "\"\\x1b[31m\", not a number" << "";
    }

    void commandLine()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, saying);
        QFETCH(QString, condition);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("colours.cgats"));
        QVERIFY(writeFile(path, file));
        TempStore store;
        // Runs the host with the temporary store and file, working in the temporary folder.
        const QcHostRun shell(QStringList{"--store", store.path(), "--import-standards", path} + options,
                              folder.path());
        const QString said = shell.out + shell.err;
        QCOMPARE(shell.exitCode, exitCode);
        // Success is reported on stdout, failure on stderr.
        QC_VERIFY_CONTAINS(exitCode == 0 ? shell.out : shell.err, saying);
        // No raw ESC may reach either stream; on failure the output is printed escaped so the log
        // stays readable.
        QVERIFY2(!said.contains(QChar(0x1b)), qPrintable(UntrustedText::escaped(said)));

        // Empty when nothing was stored.
        QCOMPARE(storedConditions(store), condition);
    }

    // Tools → Import Standards…: the file and folder chosen, the missing condition asked for, the closing message.
    // The next import, here with the store's own folder picker, begins at the folder chosen before.
    void shellMenuImportsChosenFile()
    {
        // Forgets any earlier choice, so the first folder chooser must get an empty remembered
        // list.
        QSettings().remove(QStringLiteral("shell/lastImportLibraryFolder"));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("deck.it8"));
        QVERIFY(writeFile(path, cgats("", kLabFields, {"1 Red 42 51 28", "2 Blue 28 15 -49"})));
        TempStore store;
        int asked = 0;
        // The file has no condition, so the asker runs, and only once.
        const auto askCondition = [&asked](QWidget*, const StandardsImport&) {
            ++asked;
            return StandardsImport::parseCondition(QStringLiteral("D50/2"));
        };
        const auto chooseFile = [&](QWidget*, const QString&, const QString&) { return path; };
        QString report;
        {
            // The first window lives in this block, so it is destroyed before the second one is
            // created.
            ShellWindow window(store.model(), {});
            window.show();
            window.setImportFileChooser(chooseFile);
            // Answers with the path Suppliers/Fan decks, which the next import should start from.
            window.setImportFolderChooser([](QWidget*, const QStringList& remembered, const auto& answer) {
                QVERIFY(remembered.isEmpty());
                answer(QStringList{"Suppliers", "Fan decks"});
            });
            window.importRunner()->setConditionAsker(askCondition);
            // Armed before the trigger: it answers the closing message box with Ok and copies its
            // text into report.
            ModalAnswer::clickInNextMessageBox(QMessageBox::Ok, &report);
            window.importStandardsAction()->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(!report.isEmpty(), 20000);
        }
        QC_VERIFY_CONTAINS(report, "Imported 2 standards from \"deck.it8\"", "in the folder \"Suppliers/Fan decks\"");
        QCOMPARE(asked, 1);
        QCOMPARE(storedConditions(store), QStringLiteral("D50/2"));

        // No folder chooser is set this time, so the store's TreePickerDialog opens as a modal.
        ShellWindow window(store.model(), {});
        window.show();
        window.setImportFileChooser(chooseFile);
        window.importRunner()->setConditionAsker(askCondition);
        QStringList preselected;
        report.clear();
        // Any modal other than the picker is closed. For the picker, the current path is read
        // first, then the closing message is armed, then Return accepts the preselected folder.
        ModalAnswer::actOnNextModal([&](QWidget* modal) {
            auto* picker = qobject_cast<TreePickerDialog*>(modal);
            if (!picker) {
                modal->close();
                return;
            }
            // Walks from the current item up to the root, prepending, so the list reads root to
            // leaf.
            for (QModelIndex at = picker->view()->currentIndex(); at.isValid(); at = at.parent())
                preselected.prepend(at.data().toString());
            ModalAnswer::clickInNextMessageBox(QMessageBox::Ok, &report);
            QTest::keyClick(picker->view(), Qt::Key_Return);
        });
        window.importStandardsAction()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!report.isEmpty(), 20000);
        // Only the last two names must match; any ancestors above them are not checked.
        QCOMPARE(preselected.mid(preselected.size() - 2), (QStringList{"Suppliers", "Fan decks"}));
        QC_VERIFY_CONTAINS(report, "in the folder \"Suppliers/Fan decks\"");
    }
};

QC_TEST_MAIN(tst_StandardsImport)
#include "tst_standardsimport.moc"
