/*
 * Checks that NameOrder::lessThan, used as a std::sort comparator, orders names as the given
 * locale reads them. Digit runs compare by value, and letters compare without regard to case.
 * Names equal but for case still get a fixed order. Rows cover German and Swedish letter
 * placement, several numbers in one name, and case-only differences.
 */
#include "tests/common/TestMain.h"

#include "host/widgets/NameOrder.h"

#include <algorithm>

using vemi::NameOrder;

class tst_NameOrder : public QObject
{
    Q_OBJECT

private slots:
    void sortsAsPeopleRead_data();
    void sortsAsPeopleRead();
};

void tst_NameOrder::sortsAsPeopleRead_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");

    const QStringList parts{"Part 10", "part 2", "Ärmel", "Zierleiste", "Öse", "Part 1", "Part 100", "Part 11"};
    // Part 2 comes before Part 10 and Part 100 after Part 11, so numbers compare by value; the
    // lower-case part 2 sits among the capitalised Parts; German files Ä and Ö with A and O.
    const QStringList partsInOrder{"Ärmel", "Öse", "Part 1", "part 2", "Part 10", "Part 11", "Part 100", "Zierleiste"};
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << parts << partsInOrder;
    // Swedish puts Ä and Ö after Z, as its readers expect.
    QTest::newRow("Swedish") << QLocale(QLocale::Swedish, QLocale::Sweden)
                             << QStringList{"Öse", "Zierleiste", "Ärmel", "Ansats"}
                             << QStringList{"Ansats", "Zierleiste", "Ärmel", "Öse"};
    // For Door 2 rev 9 against Door 2 rev 10, the first numbers tie at 2 and then 9 < 10 decides.
    // Door 10 rev 1 is last because 10 > 2 decides before its revision is reached.
    QTest::newRow("numbers inside names") << QLocale::c()
                                          << QStringList{"Door 2 rev 10", "Door 10 rev 1", "Door 2 rev 9"}
                                          << QStringList{"Door 2 rev 9", "Door 2 rev 10", "Door 10 rev 1"};
    // Names equal but for case keep one order, whichever comes first.
    QTest::newRow("equal but for case, capital given first")
        << QLocale::c() << QStringList{"Bumper", "bumper"} << QStringList{"Bumper", "bumper"};
    // Both input orders must give Bumper first. std::sort is not stable, so this holds only if
    // lessThan itself ranks the capital first rather than calling the two equal.
    QTest::newRow("equal but for case, small given first")
        << QLocale::c() << QStringList{"bumper", "Bumper"} << QStringList{"Bumper", "bumper"};
}

void tst_NameOrder::sortsAsPeopleRead()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);

    const NameOrder order(locale);
    std::sort(names.begin(), names.end(), [&order](const QString& a, const QString& b) { return order.lessThan(a, b); });
    QCOMPARE(names, expected);
}

QC_TEST_MAIN(tst_NameOrder)
#include "tst_nameorder.moc"
