/*
 * Tests TagDisplayWidget through its child table named "tagTable". Each test gets a fresh widget
 * from init, already holding four definitions and no values, shown on screen, and destroyed in
 * cleanup. The data-driven test builds values for chosen definitions and checks two things: the
 * table keeps one row per definition in definition order, and column 1 shows the value, the
 * definition's default or a blank. The last test swaps in a new definition list and double-clicks
 * a row to check that the signal reports the new definition.
 */
#include "tests/common/TestMain.h"
#include "tests/common/PropertyFixtures.h"

#include "host/domain/TagDefinition.h"
#include "host/domain/TagValue.h"
#include "host/widgets/TagDisplayWidget.h"

#include <QTableWidget>

#include <memory>

using PropertyFixtures::definition;
using vemi::TagDefinition;
using vemi::TagDisplayWidget;
using vemi::TagValue;
using Definitions = std::vector<std::shared_ptr<TagDefinition>>;
using Values = std::vector<std::shared_ptr<TagValue>>;

class tst_TagDisplayWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsOneRowPerDefinition_data();
    void showsOneRowPerDefinition();
    void setTagsReplacesEveryRow();

private:
    // Looks the table up by object name on every call, so it yields null if no child has that
    // name; init verifies it once per test.
    QTableWidget* table() const { return m_widget->findChild<QTableWidget*>(QStringLiteral("tagTable")); }
    // QTest's double-click event comes without the press that a real one follows.
    void doubleClickRow(int row)
    {
        // Column 0 holds the definition's name; both clicks land on the centre of that cell, in
        // viewport coordinates.
        const QPoint centre = table()->visualItemRect(table()->item(row, 0)).center();
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    }

    // Reset in cleanup, so every test function and every data row starts from a new widget.
    std::unique_ptr<TagDisplayWidget> m_widget;
    // Indices 0 to 3 are Supplier, Batch (default "B-1"), Material and Größe (default "M"); the
    // data rows' valueOf column refers to these positions.
    Definitions m_definitions;
};

void tst_TagDisplayWidget::init()
{
    m_widget = std::make_unique<TagDisplayWidget>();
    m_widget->resize(400, 300);
    m_definitions = {definition("Supplier"), definition("Batch", "B-1"), definition("Material"),
                     definition("Größe", "M")};
    // Filled before show, so the table already has its four rows when the window is exposed.
    m_widget->setTags({}, m_definitions);
    m_widget->show();
    // Waits for exposure so that later item geometry and synthetic mouse events work on a laid-out
    // table.
    QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
    QVERIFY(table());
}

void tst_TagDisplayWidget::cleanup()
{
    m_widget.reset();
}

void tst_TagDisplayWidget::showsOneRowPerDefinition_data()
{
    QTest::addColumn<QList<int>>("valueOf");   // definition index per value, in the values' order
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("expected"); // value column, row by row

    QTest::newRow("values in another order than the definitions")
        << QList<int>{3, 0} << QStringList{"XL", "Acme"} << QStringList{"Acme", "B-1", "", "XL"};
    QTest::newRow("fewer values than definitions, not at the same positions")
        << QList<int>{2} << QStringList{"Steel"} << QStringList{"", "B-1", "Steel", "M"};
    // An explicit empty text for Größe replaces its default "M" with a blank cell.
    QTest::newRow("a blank value hides the default") << QList<int>{3} << QStringList{""}
                                                     << QStringList{"", "B-1", "", ""};
    QTest::newRow("a value of an unknown definition shows nowhere")
        << QList<int>{-1, 0} << QStringList{"lost", "Acme"} << QStringList{"Acme", "B-1", "", "M"};
}

void tst_TagDisplayWidget::showsOneRowPerDefinition()
{
    QFETCH(QList<int>, valueOf);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, expected);
    // Not in m_definitions; a valueOf of -1 ties a value to it, so that value must not appear in
    // any row.
    TagDefinition stranger;
    Values values;
    for (int i = 0; i < valueOf.size(); ++i) {
        // The negative check comes first, so a size_t conversion only ever happens for a valid
        // index.
        const TagDefinition& owner = valueOf[i] < 0 ? stranger : *m_definitions[size_t(valueOf[i])];
        values.push_back(TagValue::forDefinition(owner, texts[i].toStdString()));
    }
    m_widget->setTags(values, m_definitions);

    // The row count follows the definitions, whatever the number of values.
    QCOMPARE(table()->rowCount(), int(m_definitions.size()));
    QStringList shown;
    for (int row = 0; row < table()->rowCount(); ++row) {
        // The name check on each row shows that rows follow the definitions' order and not the
        // order of the values.
        QCOMPARE(table()->item(row, 0)->text(), QString::fromStdString(m_definitions[size_t(row)]->name()));
        shown << table()->item(row, 1)->text();
    }
    QCOMPARE(shown, expected);
}

void tst_TagDisplayWidget::setTagsReplacesEveryRow()
{
    QSignalSpy doubleClicked(m_widget.get(), &TagDisplayWidget::tagRowDoubleClicked);
    // Replaces the four rows from init with a single row.
    m_widget->setTags({}, {definition("Only")});

    QCOMPARE(table()->rowCount(), 1);

    // A double-click on the new row names the new definition, not the old row's.
    doubleClickRow(0);
    QCOMPARE(doubleClicked.count(), 1);
    // The signal's second argument carries the definition's name as a std::string.
    QCOMPARE(doubleClicked.last().at(1).value<std::string>(), std::string("Only"));
}

QC_TEST_MAIN(tst_TagDisplayWidget)
#include "tst_tagdisplaywidget.moc"
