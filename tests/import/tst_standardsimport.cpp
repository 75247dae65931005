#include "tests/common/TestMain.h"
#include "tests/common/ModalAnswer.h"
#include "tests/common/RawConnection.h"
#include "tests/common/TempStore.h"
#include "tests/common/WrittenFile.h"

#include "app/ShellWindow.h"
#include "app/standardsimport/StandardsImport.h"
#include "app/standardsimport/StandardsImportRunner.h"
#include "app/standardsimport/UntrustedText.h"
#include "host/domain/AppearanceValues.h"
#include "host/domain/ColorStandardsLibrary.h"
#include "host/domain/DirEntry.h"
#include "host/domain/LabValue.h"
#include "host/domain/RGBValue.h"
#include "host/domain/Standard.h"
#include "host/store/AddObjectSet.h"
#include "host/store/DirectoryTreeResponse.h"
#include "host/store/ErrorInfo.h"

#include <QAction>
#include <QProcess>
#include <QTemporaryDir>

#include <lcms2.h>

#include <cmath>

using namespace vemi;

namespace {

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

const QByteArray kLabFields = "SAMPLE_ID SAMPLE_NAME LAB_L LAB_A LAB_B";
const QByteArray kD65Keywords = "ILLUMINANT \"D65\"\nOBSERVER \"10\"\n";

int rowsIn(TempStore& store, const char* table)
{
    return RawConnection(store.path()).scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
}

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
    conditions.removeDuplicates();
    return conditions.join(QStringLiteral(", "));
}

// The screen colour of a Lab value, computed here with Little CMS: Lab to XYZ
// of the illuminant's white, Bradford to D50, then the sRGB profile.
QColor expectedScreenColour(double L, double a, double b, const std::string& illuminant)
{
    cmsCIExyY whiteXyY = illuminant == "D50" ? cmsCIExyY{0.3457, 0.3585, 1.0} : cmsCIExyY{0.3127, 0.3290, 1.0};
    cmsCIEXYZ white;
    cmsxyY2XYZ(&white, &whiteXyY);
    const cmsCIELab lab = {L, a, b};
    cmsCIEXYZ xyz;
    cmsLab2XYZ(&white, &xyz, &lab);
    cmsCIEXYZ adapted;
    cmsAdaptToIlluminant(&adapted, &white, cmsD50_XYZ(), &xyz);
    cmsHPROFILE xyzProfile = cmsCreateXYZProfile();
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform =
        cmsCreateTransform(xyzProfile, TYPE_XYZ_DBL, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    unsigned char rgb[3] = {};
    cmsDoTransform(transform, &adapted, rgb, 1);
    cmsDeleteTransform(transform);
    cmsCloseProfile(xyzProfile);
    cmsCloseProfile(srgb);
    return QColor(rgb[0], rgb[1], rgb[2]);
}

QString importInto(TempStore& store, const QByteArray& file, const QString& fileName = QStringLiteral("colours.txt"))
{
    QString error;
    const auto import = StandardsImport::readBytes(file, fileName, &error);
    if (!import)
        return error;
    const auto set = import->build(import->condition(), QStringLiteral("Imported"), &error);
    if (!set)
        return error;
    const auto answer = store.run(set);
    return answer.error ? answer.error->message() : QString();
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

        QTest::newRow("Lab only, condition from keywords")
            << cgats("DESCRIPTOR \"Supplier fan deck\"\nILLUMINANT \"D50\"\nOBSERVER \"2\"\n", kLabFields,
                     {"1 Red 42.43 51.05 28.62", "2 \"Dark Blue\" 28.37 15.42 -49.80"})
            << "Supplier fan deck" << "D50/2" << QStringList{"Red", "Dark Blue"}
            << QList<double>{42.43, 51.05, 28.62, 28.37, 15.42, -49.80};
        QTest::newRow("the observer named by its year, 1931: imported as 2 degrees")
            << cgats("ILLUMINANT \"D50\"\nOBSERVER \"CIE 1931\"\n", kLabFields, {"1 Red 42.43 51.05 28.62"})
            << "colours" << "D50/2" << QStringList{"Red"} << QList<double>{42.43, 51.05, 28.62};
        QTest::newRow("spectra only in percent: Lab computed, greys neutral")
            << cgats("WEIGHTING_FUNCTION \"ILLUMINANT, D50\"\nOBSERVER \"2 degree\"\n",
                     "SAMPLE_NAME SPECTRAL_NM380 SPECTRAL_NM480 SPECTRAL_NM580 SPECTRAL_NM680 SPECTRAL_NM730",
                     {"Paper 100 100 100 100 100", "Grey 50 50 50 50 50"})
            << "colours" << "D50/2" << QStringList{"Paper", "Grey"}
            << QList<double>{100.0, 0.0, 0.0, 116.0 * std::cbrt(0.5) - 16.0, 0.0, 0.0};
        QTest::newRow("repeated names numbered past names the file has")
            << cgats(kD65Keywords, kLabFields,
                     {"1 Red 40 50 20", "2 Red 41 50 20", "3 \"Red 2\" 42 50 20", "4 Red 43 50 20"})
            << "colours" << "D65/10" << QStringList{"Red", "Red 3", "Red 2", "Red 4"}
            << QList<double>{40, 50, 20, 41, 50, 20, 42, 50, 20, 43, 50, 20};
        QTest::newRow("control characters and direction overrides left out of names")
            << cgats("DESCRIPTOR \"lib\x1b]0;PWNED\x07\x1b[31m\"\n" + kD65Keywords, kLabFields,
                     {"1 \"Red\xe2\x80\xae" "der\" 42 51 28", "\"\x1b[2J\" \"\xc2\x9b" "Blue\" 28 15 -49"})
            << "lib]0;PWNED[31m" << "D65/10" << QStringList{"Redder", "Blue"}
            << QList<double>{42, 51, 28, 28, 15, -49};
        QTest::newRow("names outside ASCII (Latin-1)")
            << cgats(kD65Keywords, kLabFields, {"1 Gr\xfcn 50 -40 30"}) << "colours" << "D65/10"
            << QStringList{"Grün"} << QList<double>{50, -40, 30};
    }

    void importsLibrary()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, library);
        QFETCH(QString, condition);
        QFETCH(QStringList, names);
        QFETCH(QList<double>, lab);

        TempStore store;
        QCOMPARE(importInto(store, file), QString());
        const auto libraries = store.fetchAll<ColorStandardsLibrary>(2);
        QCOMPARE(libraries.size(), size_t(1));
        QCOMPARE(QString::fromStdString(libraries[0]->name()), library);
        const auto standards = libraries[0]->standards();
        QStringList storedNames;
        for (const auto& standard : standards)
            storedNames << QString::fromStdString(standard->name());
        QCOMPARE(storedNames, names);
        for (size_t i = 0; i < standards.size(); ++i) {
            const auto value = labOf(*standards[i]);
            QVERIFY(value);
            const double L = lab[int(3 * i)], a = lab[int(3 * i + 1)], b = lab[int(3 * i + 2)];
            const double off = std::max({std::abs(value->L() - L), std::abs(value->a() - a), std::abs(value->b() - b)});
            QVERIFY2(off < 0.01, qPrintable(names[int(i)]));
            QCOMPARE(QString::fromStdString(value->colorimetricCondition()), condition);
            const auto rgb = standards[i]->displayRGB();
            QVERIFY(rgb);
            const QColor expected = expectedScreenColour(L, a, b, condition.section('/', 0, 0).toStdString());
            QCOMPARE(QColor(rgb->red(), rgb->green(), rgb->blue()), expected);
        }
    }

    void repeatedImportsShareTheirFolders()
    {
        TempStore store;
        const QByteArray file = cgats(kD65Keywords, kLabFields, {"1 Red 42 51 28", "2 Blue 28 15 -49"});
        QCOMPARE(importInto(store, file, "fan deck.txt"), QString());
        QCOMPARE(importInto(store, file, "fan deck.txt"), QString());

        QCOMPARE(store.tree(ColorStandardsLibrary::typeId())->folders().size(), size_t(1));
        // Imported/fan deck in the standards tree holds both imports' standards.
        const auto standards = store.tree(Standard::typeId());
        QCOMPARE(standards->folders().size(), size_t(2));
        const auto named = [&](const std::string& name) {
            for (const DirFolder& folder : standards->folders())
                if (folder.name == name)
                    return folder;
            return DirFolder{};
        };
        QCOMPARE(named("fan deck").parentId, named("Imported").id);
        QCOMPARE(standards->entries().size(), size_t(4));
        for (const auto& entry : standards->entries())
            QCOMPARE(entry->folderId(), named("fan deck").id);
    }

    void refusesMalformedFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("message"); // besides the file's name

        QTest::newRow("a letter, not CGATS") << QByteArray("Dear supplier,\nplease find our colours below.\n")
                                             << QStringList{"not a CGATS file"};
        QTest::newRow("a row with too few fields")
            << cgats("", kLabFields, {"1 Red 42 51 28", "2 Blue 28 15", "3 White 95 -1 2"})
            << QStringList{"line 9", "4 values"};
        // One value short, then one too many: Little CMS alone would shift the values in between.
        QTest::newRow("a short row made up by a long one")
            << cgats("", kLabFields, {"1 Red 42 51", "2 Blue 28 15 -49 28"}) << QStringList{"line 8", "4 values"};
        QTest::newRow("a value that is not a number")
            << cgats("", kLabFields, {"1 Red 42 51 28", "2 Blue 28 abc -49"})
            << QStringList{"line 9", "LAB_A", "\"abc\"", "not a number"};
        QTest::newRow("more rows than NUMBER_OF_SETS")
            << cgats("", kLabFields, {"1 Red 42 51 28", "2 Blue 28 15 -49"}, 1)
            << QStringList{"line 6", "NUMBER_OF_SETS is 1", "2 rows"};
        QList<QByteArray> manyRows;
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
        QVERIFY2(error.startsWith(QStringLiteral("Cannot import \"bad.txt\": ")), qPrintable(error));
        for (const QString& part : message)
            QVERIFY2(error.contains(part), qPrintable(error));
    }

    // The library and its standards are one write: a failure rolls back what was written before it.
    void failedWriteLeavesStoreUntouched()
    {
        TempStore store;
        auto existing = std::make_shared<Standard>();
        existing->setName("Already stored");
        QVERIFY(store.save(existing));
        const int objects = rowsIn(store, "objects");

        QString error;
        const auto import =
            StandardsImport::readBytes(cgats(kD65Keywords, kLabFields, {"1 Red 42 51 28"}), "clash.txt", &error);
        QVERIFY(import);
        const auto set = import->build(import->condition(), "Imported", &error);
        QVERIFY(set);
        set->addObject(*existing, AddObjectSet::kTopLevel); // its id is taken: the last write fails
        QVERIFY(store.run(set).error);
        QCOMPARE(rowsIn(store, "objects"), objects);
        QCOMPARE(rowsIn(store, "folders"), 0);
    }

    void commandLine_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said"); // on stdout for 0, on stderr otherwise
        QTest::addColumn<QString>("condition"); // of the stored Lab values; empty: nothing stored

        const QByteArray plain = cgats("", kLabFields, {"1 Red 42 51 28", "2 Blue 28 15 -49"});
        QTest::newRow("no condition: the defaults, said") << plain << QStringList() << 0 << "imported as D65/10"
                                                          << "D65/10";
        QTest::newRow("no condition: --condition") << plain << QStringList{"--condition", "D50/2"} << 0
                                                   << "imported as D50/2" << "D50/2";
        QTest::newRow("the file's condition over --condition")
            << cgats("ILLUMINANT \"A\"\nOBSERVER \"10\"\n", kLabFields, {"1 Red 42 51 28"})
            << QStringList{"--condition", "D50/2"} << 0 << "A/10" << "A/10";
        QTest::newRow("unknown --condition") << plain << QStringList{"--condition", "D65/7"} << 2 << "--condition D65/7"
                                             << "";
        QTest::newRow("an escape sequence in a faulty value: shown, not sent")
            << cgats("", kLabFields, {"1 Red 42 \"\x1b[31m\" 28"}) << QStringList() << 2 << "\"\\x1b[31m\", not a number"
            << "";
    }

    void commandLine()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QFETCH(QString, condition);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("colours.cgats"));
        QVERIFY(writeFile(path, file));
        TempStore store;
        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        shell.setProcessEnvironment(environment);
        shell.start(QStringLiteral(QCHOST), QStringList{"--store", store.path(), "--import-standards", path} + options);
        QVERIFY(shell.waitForFinished(60000));
        const QString out = QString::fromUtf8(shell.readAllStandardOutput());
        const QString err = QString::fromUtf8(shell.readAllStandardError());
        QCOMPARE(shell.exitCode(), exitCode);
        QVERIFY2((exitCode == 0 ? out : err).contains(said), qPrintable(out + err));
        QVERIFY2(!(out + err).contains(QChar(0x1b)), qPrintable(UntrustedText::escaped(out + err)));

        QCOMPARE(storedConditions(store), condition);
    }

    // Tools → Import Standards…: the file dialog, the question for the missing condition, the closing message.
    void shellMenuImportsChosenFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("deck.it8"));
        QVERIFY(writeFile(path, cgats("", kLabFields, {"1 Red 42 51 28", "2 Blue 28 15 -49"})));
        TempStore store;
        ShellWindow window(store.model(), {});
        window.show();
        window.setImportFileChooser([&](QWidget*, const QString&, const QString&) { return path; });
        int asked = 0;
        window.importRunner()->setConditionAsker([&asked](QWidget*, const StandardsImport&) {
            ++asked;
            return StandardsImport::parseCondition(QStringLiteral("D50/2"));
        });
        QString report;
        ModalAnswer::clickInNextMessageBox(QMessageBox::Ok, &report);
        window.importStandardsAction()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!report.isEmpty(), 20000);
        QVERIFY2(report.contains(QStringLiteral("Imported 2 standards from \"deck.it8\"")), qPrintable(report));
        QCOMPARE(asked, 1);
        QCOMPARE(storedConditions(store), QStringLiteral("D50/2"));
    }
};

QC_TEST_MAIN(tst_StandardsImport)
#include "tst_standardsimport.moc"
