/*
 * Checks the folder browser's tool buttons against a temporary store. In one test, duplicating the
 * current configuration must yield a saved copy with a new id in the same folder. In the other, a
 * store reopened read-only must leave create, duplicate and delete disabled. fill() seeds each
 * store with one configuration named Bravo in the folder Plant. Browser then builds the model and
 * widget over that store, waits for Bravo and selects it, so every test starts from a loaded
 * current object. init() clears QSettings so widget state saved by earlier runs cannot change what
 * opens.
 */
#include "tests/common/TestMain.h"
#include "tests/common/TempStore.h"
#include "tests/common/TreeNodes.h"

#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/Property.h"
#include "host/widgets/DirEntryBrowserInterface.h"
#include "host/widgets/DirEntryBrowserWidget.h"
#include "host/widgets/DirEntryTreeModel.h"
#include "host/widgets/FolderBrowserWidget.h"

#include <QToolButton>
#include <QTreeView>

using namespace vemi;
using Node = BaseObjectTreeModel::Node;

namespace {

// Tells the widget what it browses: new entries are empty MeasurementConfiguration objects, and
// the tree is keyed by that type id.
class ConfigurationClient : public DirEntryBrowserInterface
{
public:
    std::shared_ptr<NamedObject> newNamedObject() override { return std::make_shared<MeasurementConfiguration>(); }
    std::string namedObjectTypeId() override { return MeasurementConfiguration::typeId(); }
};

// A browser of measurement configurations over a store holding "Bravo" in the folder "Plant".
struct Browser
{
    // Members are built in declaration order, so client and model exist before widget.initialize
    // gets their addresses. The body waits up to 10 s for Bravo to show, selects it, and then
    // waits until its object itself is read.
    explicit Browser(TempStore& store) : model(store.model())
    {
        widget.initialize(&model, true, &client, "Test");
        QVERIFY(QTest::qWaitFor([this] { return nodeNamed(model, "Bravo") != nullptr; }, 10000));
        widget.browser()->treeView()->setCurrentIndex(model.indexFromNode(nodeNamed(model, "Bravo")));
        QVERIFY(QTest::qWaitFor([this] { return nodeNamed(model, "Bravo")->object() != nullptr; }, 10000));
    }

    ConfigurationClient client;
    DirEntryTreeModel model;
    // Declared last so it is destroyed first, before the model and client it holds pointers to.
    FolderBrowserWidget widget;
};

void fill(TempStore& store)
{
    auto configuration = std::make_shared<MeasurementConfiguration>();
    configuration->setName("Bravo");
    configuration->setInstrumentModel("simcolor45");
    configuration->setProperties({std::make_shared<Property>("Aperture", "4 mm")});
    // An empty id from saveIn counts as a failed save, so Bravo must land inside the newly created
    // Plant folder.
    QVERIFY(!store.saveIn(configuration, store.createFolder(MeasurementConfiguration::typeId(), "Plant")).empty());
}

} // namespace

class tst_FolderBrowserWidget : public QObject
{
    Q_OBJECT

private slots:
    void init() { QSettings().clear(); }
    void duplicateStoresACopyUnderANewId();
    void readOnlyStoreOffersNoChanges();
};

void tst_FolderBrowserWidget::duplicateStoresACopyUnderANewId()
{
    TempStore store;
    fill(store);
    Browser browser(store);
    QTRY_VERIFY(browser.widget.duplicateButton()->isEnabled());
    browser.widget.duplicateButton()->click();

    // Waits until the copy is in the tree and no longer marked modified, which the test takes as
    // its save having finished before the checks below read it.
    QTRY_VERIFY(nodeNamed(browser.model, "Bravo Copy") && !nodeNamed(browser.model, "Bravo Copy")->isModified());
    const auto copy = std::dynamic_pointer_cast<MeasurementConfiguration>(nodeNamed(browser.model, "Bravo Copy")->object());
    const auto original = std::dynamic_pointer_cast<MeasurementConfiguration>(nodeNamed(browser.model, "Bravo")->object());
    QCOMPARE(nodeNamed(browser.model, "Bravo Copy")->parent()->displayName(), QStringLiteral("Plant"));
    QVERIFY(copy->id() != original->id());
    QCOMPARE(copy->properties().size(), original->properties().size());
    // Read back from the store rather than the model, so the check covers what was actually
    // written.
    const auto stored = store.fetch(MeasurementConfiguration::typeId(), copy->id());
    QVERIFY(stored);
    QCOMPARE(std::static_pointer_cast<MeasurementConfiguration>(stored)->instrumentModel(), original->instrumentModel());
}

void tst_FolderBrowserWidget::readOnlyStoreOffersNoChanges()
{
    TempStore store;
    fill(store);
    // Reopened read-only before Browser is built, so the widget sees that state from its first
    // load.
    store.reopenReadOnly();
    Browser browser(store);
    // Each button's own text is the failure message, naming whichever one was still enabled.
    for (QToolButton* button :
         {browser.widget.createButton(), browser.widget.duplicateButton(), browser.widget.deleteButton()})
        QVERIFY2(!button->isEnabled(), qPrintable(button->text()));
}

QC_TEST_MAIN(tst_FolderBrowserWidget)
#include "tst_folderbrowserwidget.moc"
