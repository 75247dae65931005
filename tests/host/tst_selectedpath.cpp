/*
 * Checks the text form of folder paths in SelectedPath. Each name is written after a slash, with
 * any slash or backslash inside a name escaped by a backslash, and pathFromString must read the
 * text back into the same names. Rows marked written false are text a person may type: they are
 * only read, because pathToString would write them differently.
 */
#include "tests/common/TestMain.h"

#include "host/widgets/SelectedPath.h"

#include <QtTest>

using namespace vemi;

namespace {

std::vector<std::string> toPath(const QStringList& names)
{
    std::vector<std::string> path;
    for (const QString& name : names)
        path.push_back(name.toStdString());
    return path;
}

} // namespace

class tst_SelectedPath : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatItWrites_data();
    void readsWhatItWrites();
};

void tst_SelectedPath::readsWhatItWrites_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("written"); // false: text as a person may write it, read but not written so
    QTest::newRow("top level") << QStringList() << "" << true;
    QTest::newRow("nested folders with blanks") << QStringList{"Charts", "Plant 2"} << "/Charts/Plant 2" << true;
    QTest::newRow("slash inside a name") << QStringList{"A/B", "C"} << "/A\\/B/C" << true;
    QTest::newRow("escape before a separator") << QStringList{"x\\", "y"} << "/x\\\\/y" << true;
    // An empty list writes as empty text, and a single empty name as a lone slash, so the two stay
    // distinct.
    QTest::newRow("one empty name differs from the top level") << QStringList{""} << "/" << true;
    QTest::newRow("separators and escapes mixed")
        << QStringList{"\\/\\/", "//", "\\\\"} << "/\\\\\\/\\\\\\//\\/\\//\\\\\\\\" << true;
    // Without the leading slash, the first name is still read.
    QTest::newRow("missing leading slash") << QStringList{"Charts", "Plant 2"} << "Charts/Plant 2" << false;
    // A backslash before anything but a slash or another backslash is kept, so a typed Windows
    // path reads back unchanged.
    QTest::newRow("backslash before a letter stays") << QStringList{"C:\\Temp"} << "/C:\\Temp" << false;
    QTest::newRow("backslash at the end stays") << QStringList{"Charts\\"} << "/Charts\\" << false;
}

void tst_SelectedPath::readsWhatItWrites()
{
    QFETCH(QStringList, path);
    QFETCH(QString, text);
    QFETCH(bool, written);
    // Only the rows marked written are checked in both directions.
    if (written)
        QCOMPARE(QString::fromStdString(SelectedPath::pathToString(toPath(path))), text);
    QCOMPARE(SelectedPath::pathFromString(text.toStdString()), toPath(path));
}

QC_TEST_GUILESS_MAIN(tst_SelectedPath)
#include "tst_selectedpath.moc"
