/*
 * Checks ObjectBrowserDialog over one model holding two store files, set up as the template
 * editor's standard pickers set it up. init() builds a fresh TempStore for each test, adds the
 * second file to its model, and saves standards in both, including a folder whose name contains a
 * slash. makeDialog limits the dialog to standards, lists three dispatcher ids (the third with no
 * file behind it), restores a remembered SelectedPath and shows the dialog. The tests find the
 * tree, combo box, filter field and labels by object name. They wait with QTRY for the
 * asynchronous loading to settle before checking.
 */
#include "tests/common/PropertyFixtures.h"
#include "tests/common/TemplateBuilders.h"
#include "tests/common/TestMain.h"
#include "tests/common/TempStore.h"

#include "host/domain/Header.h"
#include "host/domain/RGBValue.h"
#include "host/domain/Standard.h"
#include "host/widgets/ObjectBrowserDialog.h"
#include "host/widgets/SelectedPath.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QtTest>

using namespace vemi;

namespace {

const char* const kSecondStore = "Plant 2";
// Listed in the dialog but never added to the model, so it stands for a store without a file.
const char* const kMissingStore = "Plant 9";

std::vector<std::string> toPath(const QStringList& names)
{
    std::vector<std::string> path;
    for (const QString& name : names)
        path.push_back(name.toStdString());
    return path;
}

// Walks the names down from the top level, each time taking the first exact DisplayRole match
// among the children of the previous hit. It returns an invalid index as soon as the model is
// absent or a name is not found, which lets tests poll it while the tree loads. An empty list
// gives the invalid index of the top level.
QModelIndex indexOf(QTreeView* view, const QStringList& names)
{
    QModelIndex found;
    for (const QString& name : names) {
        if (!view->model())
            return {};
        const QModelIndexList matches =
            view->model()->match(view->model()->index(0, 0, found), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        if (matches.isEmpty())
            return {};
        found = matches.first();
    }
    return found;
}

} // namespace

// Two store files in one model: "Local" holds Local Beige and Charts/Local Chart Red; the second,
// Charts/{Remote Red, Deep/er/Remote Deep}.
class tst_ObjectBrowserDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void opensRememberedPlace_data();
    void opensRememberedPlace();
    void filterAndDetailsShowWhatMatters();

private:
    // An empty dispatcher id is the default store Local, and an empty parent id is that store's
    // top level, as init() uses them.
    std::string createFolder(const std::string& dispatcherId, const std::string& parentId, const std::string& name)
    {
        return m_store->createFolder(Standard::typeId(), name, parentId, dispatcherId);
    }
    void saveStandard(const std::string& dispatcherId, const std::string& folderId, const std::string& name)
    {
        QVERIFY(!m_store->saveIn(PropertyFixtures::named<Standard>(name), folderId, dispatcherId).empty());
    }
    std::unique_ptr<ObjectBrowserDialog> makeDialog(std::shared_ptr<SelectedPath> path);

    std::unique_ptr<TempStore> m_store;
};

void tst_ObjectBrowserDialog::init()
{
    m_store = std::make_unique<TempStore>();
    // The second file sits in the same temporary folder as the first and is reached under the
    // dispatcher id Plant 2.
    m_store->model().addStore(kSecondStore, m_store->folder() + QStringLiteral("/plant2.sqlite"));
    saveStandard("", "", "Local Beige");
    saveStandard("", createFolder("", "", "Charts"), "Local Chart Red");
    const std::string charts = createFolder(kSecondStore, "", "Charts");
    saveStandard(kSecondStore, charts, "Remote Red");
    // Deep/er is a single folder name containing the separator, so a remembered path must escape
    // it to find this folder again.
    saveStandard(kSecondStore, createFolder(kSecondStore, charts, "Deep/er"), "Remote Deep");
}

// Set up as the template editor's pickers do, and shown.
std::unique_ptr<ObjectBrowserDialog> tst_ObjectBrowserDialog::makeDialog(std::shared_ptr<SelectedPath> path)
{
    auto dialog = std::make_unique<ObjectBrowserDialog>(m_store->model(), nullptr);
    dialog->initialize(true, false, {Standard::typeId()}, QStringLiteral("Add selected standard(s)"), false);
    // Gives the combo box its stores in this order. The row for the third id expects the first of
    // them, Local, to open.
    dialog->setDispatcherList({"", kSecondStore, kMissingStore});
    dialog->setLastSelectedPath(std::move(path));
    dialog->show();
    return dialog;
}

void tst_ObjectBrowserDialog::opensRememberedPlace_data()
{
    QTest::addColumn<QString>("dispatcherId");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("expectedStore");
    QTest::addColumn<QStringList>("expectedFolder"); // empty: the top level

    QTest::newRow("nested folder in the second store reopens there")
        << kSecondStore << QStringList{"Charts", "Deep/er"} << kSecondStore << QStringList{"Charts", "Deep/er"};
    QTest::newRow("folder of the same name reopens in the default store")
        << "" << QStringList{"Charts"} << "Local" << QStringList{"Charts"};
    // Charts exists but Gone does not, so the dialog keeps the store yet selects nothing and
    // leaves Charts collapsed.
    QTest::newRow("a folder no longer there falls back to the top level")
        << kSecondStore << QStringList{"Charts", "Gone"} << kSecondStore << QStringList();
    QTest::newRow("store without a file opens the first store")
        << kMissingStore << QStringList{"Charts"} << "Local" << QStringList();
}

void tst_ObjectBrowserDialog::opensRememberedPlace()
{
    QFETCH(QString, dispatcherId);
    QFETCH(QStringList, path);
    QFETCH(QString, expectedStore);
    QFETCH(QStringList, expectedFolder);
    // Through the text the pickers keep in the settings: "Deep/er" holds the separator.
    const auto remembered = SelectedPath::pathFromString(SelectedPath::pathToString(toPath(path)));
    auto dialog = makeDialog(std::make_shared<SelectedPath>(dispatcherId.toStdString(), remembered));
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("folderTree"));
    // Waits first for the tree to fill and then for the status label to clear, so the checks run
    // after both loading and restoring have finished.
    QTRY_VERIFY(indexOf(view, {"Charts"}).isValid());
    QTRY_VERIFY(dialog->findChild<QLabel*>(QStringLiteral("statusLabel"))->text().isEmpty());

    QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("dispatcherCombo"))->currentText(), expectedStore);
    if (expectedFolder.isEmpty()) {
        // At the top level no row is current and Charts stays closed.
        QVERIFY(!view->currentIndex().isValid());
        QVERIFY(!view->isExpanded(indexOf(view, {"Charts"})));
    } else {
        // Polled, since selecting a nested folder can follow the loading of its parents.
        QTRY_COMPARE(view->currentIndex(), indexOf(view, expectedFolder));
        QVERIFY(view->isExpanded(view->currentIndex())); // its entries are in sight
    }
}

// The field narrows the tree as the user types; the current entry's colour,
// Lab values and condition show under it.
void tst_ObjectBrowserDialog::filterAndDetailsShowWhatMatters()
{
    const auto grey = TemplateBuilders::standardUnder("Swatch Grey", "D50/2");
    grey->setDisplayRGB(std::make_shared<RGBValue>(120, 121, 122));
    QVERIFY(!m_store->saveIn(grey, "", "").empty());
    auto dialog = makeDialog(std::make_shared<SelectedPath>(kSecondStore, std::vector<std::string>{}));
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("folderTree"));
    QTRY_VERIFY(indexOf(view, {"Charts", "Remote Red"}).isValid());
    const QModelIndex charts = indexOf(view, {"Charts"});
    // Reads whether Deep/er's row under Charts is hidden, which is how the filter takes an entry
    // out of sight.
    const auto deepShown = [&] { return !view->isRowHidden(indexOf(view, {"Charts", "Deep/er"}).row(), charts); };
    auto* filter = dialog->findChild<QLineEdit*>(QStringLiteral("filterField"));
    // RED must still match Remote Red although the case differs, while Deep/er, holding only
    // Remote Deep, is hidden.
    QTest::keyClicks(filter, QStringLiteral("RED"));
    QVERIFY(!deepShown() && !view->isRowHidden(indexOf(view, {"Charts", "Remote Red"}).row(), charts));
    // Charts is opened so that the match under it can be seen.
    QVERIFY(view->isExpanded(charts));
    filter->clear();
    QVERIFY(deepShown());

    auto* store = dialog->findChild<QComboBox*>(QStringLiteral("dispatcherCombo"));
    // Swatch Grey was saved at the top of the default store, so the view switches to Local to list
    // it.
    store->setCurrentIndex(store->findText(QStringLiteral("Local")));
    QTRY_VERIFY(indexOf(view, {"Swatch Grey"}).isValid());
    const auto swatch = [&] {
        const auto icon = indexOf(view, {"Swatch Grey"}).data(Qt::DecorationRole).value<QIcon>();
        // Samples the icon's centre, (8, 8) of the 16×16 pixmap, which must carry the saved
        // display colour 120, 121, 122.
        return icon.pixmap(16, 16).toImage().pixelColor(8, 8);
    };
    QTRY_COMPARE(swatch(), QColor(120, 121, 122)); // read for its row, before it is chosen
    view->setCurrentIndex(indexOf(view, {"Swatch Grey"}));
    auto* details = dialog->findChild<QLabel*>(QStringLiteral("pickerDetails"));
    // Waits for the details label to show the standard's D50/2 condition and an L* line. On
    // failure it prints the label's text.
    QTRY_VERIFY2(details->text().contains(QStringLiteral("D50/2")), qPrintable(details->text()));
    QVERIFY(details->text().contains(QStringLiteral("L* ")));
}

QC_TEST_MAIN(tst_ObjectBrowserDialog)
#include "tst_objectbrowserdialog.moc"
