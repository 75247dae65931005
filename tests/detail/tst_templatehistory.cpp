#include "tests/common/CheckListText.h"
#include "tests/common/ModalAnswer.h"
#include "tests/common/PropertyFixtures.h"
#include "tests/common/TempStore.h"
#include "tests/common/TestMain.h"

#include "detail/CheckPointMarks.h"
#include "detail/QCJobTemplateDetailWidget.h"
#include "host/client/GeneralSettings.h"
#include "host/domain/AppearanceValues.h"
#include "host/domain/CheckPoint.h"
#include "host/domain/CheckPointCouple.h"
#include "host/domain/ColorStandardsLibrary.h"
#include "host/domain/ColorimetricCondition.h"
#include "host/domain/LabToleranceBase.h"
#include "host/domain/LabValue.h"
#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/ObjectCodec.h"
#include "host/domain/Position.h"
#include "host/domain/PropertyLibrary.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/SchematicImage.h"
#include "host/domain/Size.h"
#include "host/domain/Standard.h"
#include "host/domain/TagValue.h"
#include "host/domain/ToleranceSet.h"
#include "host/store/HostMetaTypes.h"
#include "model/QCJobTemplateModel.h"
#include "model/TemplateHistory.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCheckBox>
#include <QDialog>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QUndoGroup>
#include <QUndoStack>

using namespace vemi;
using namespace PropertyFixtures;

namespace {

std::vector<unsigned char> png(QSize size, Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

std::shared_ptr<Standard> standard(const std::string& name)
{
    auto result = named<Standard>(name);
    auto lab = std::make_shared<LabValue>(50, 10, -10);
    lab->setColorimetricCondition("D65/10");
    auto appearance = std::make_shared<AppearanceValues>();
    appearance->setColorValues({lab});
    result->setAppearanceValuesList({appearance});
    return result;
}

std::shared_ptr<ToleranceSet> toleranceSet(const std::string& name)
{
    auto tolerance = named<LabToleranceBase>("dE2000");
    tolerance->setColorimetricCondition(std::make_shared<ColorimetricCondition>("D65", "10"));
    auto set = named<ToleranceSet>(name);
    set->setTolerances({tolerance});
    return set;
}

std::shared_ptr<CheckPoint> checkPoint(const std::string& name, int x)
{
    auto point = named<CheckPoint>(name);
    point->schematicImage()->setImageData(png(QSize(20, 20), Qt::darkGreen));
    point->setPosition(std::make_shared<Position>(x, 30));
    point->setSize(std::make_shared<Size>(20, 20));
    return point;
}

// A template in use: every part that an edit can change holds something.
std::shared_ptr<QCJobTemplate> fullTemplate()
{
    auto jobTemplate = named<QCJobTemplate>("Door Panel Trim");
    jobTemplate->setDescription("Left door");
    jobTemplate->setStandards({standard("Grey"), standard("Red")});
    jobTemplate->setSharedToleranceSets({toleranceSet("Tight")});
    jobTemplate->setTagDefinitions({definition("Plant", "North")});
    jobTemplate->setTagValues({TagValue::forDefinition(*jobTemplate->tagDefinitions()[0], "North")});
    jobTemplate->setMeasurementConfiguration(named<MeasurementConfiguration>("Sphere D65"));
    jobTemplate->schematicImage()->setImageData(png(QSize(300, 200), Qt::lightGray));
    jobTemplate->schematicImage()->setFormat("png");
    jobTemplate->schematicImage()->setName("door.png");
    auto couple = named<CheckPointCouple>("A");
    auto first = checkPoint("Hinge", 100);
    auto second = checkPoint("Latch", 140);
    first->setMatchPoint("<CP1>");
    second->setMatchPoint("<CP2>");
    couple->setCheckPoints({first, second});
    jobTemplate->setCheckListItems({checkPoint("Handle", 20), checkPoint("Pocket", 60), couple});
    return jobTemplate;
}

} // namespace

// Undo and redo of each kind of edit, driven through the editor as a user
// drives it: undo gives back the stored encoding of the template exactly,
// redo the one after the edit, and the editor shows each.
class tst_TemplateHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void undoAndRedoEachEdit_data();
    void undoAndRedoEachEdit();
    void typingIsOneStepUntilTheFieldIsLeft();
    void savedStateIsClean();
    void historyEndsWithTheTemplate();

private:
    template <class T>
    T* child(const char* name) const
    {
        return m_widget->findChild<T*>(QLatin1String(name));
    }
    void edit(const QString& kind);
    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void click(const char* button);
    QByteArray encoded() const { return ObjectCodec::serialize(*m_template); }
    // What the editor shows of the template, as text.
    QStringList shown() const;
    QUndoStack* stack() const { return m_model->history().stackOf(m_template); }

    std::unique_ptr<TempStore> m_store;
    std::shared_ptr<QCJobTemplateModel> m_model;
    std::shared_ptr<QCJobTemplate> m_template;
    std::unique_ptr<QCJobTemplateDetailWidget> m_widget;
    QString m_pictureFile;
};

void tst_TemplateHistory::initTestCase()
{
    qRegisterMetaType<std::shared_ptr<QCJobTemplate>>("std::shared_ptr<vemi::QCJobTemplate>");
}

void tst_TemplateHistory::init()
{
    m_store = std::make_unique<TempStore>();
    m_model = std::make_shared<QCJobTemplateModel>(m_store->model());
    auto settings = std::make_shared<GeneralSettings>(std::vector<std::string>{""}, "D65", "10");
    m_widget = std::make_unique<QCJobTemplateDetailWidget>(m_store->model(), nullptr, m_model, settings);
    m_pictureFile = m_store->folder() + QStringLiteral("/bumper.png");
    QFile file(m_pictureFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const auto bytes = png(QSize(240, 160), Qt::yellow);
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    file.close();
    m_widget->setFileChooser([this](QWidget*, const QString&, const QStringList&) { return QStringList{m_pictureFile}; });
    m_widget->resize(1300, 800);
    m_widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
    m_template = fullTemplate();
    m_model->setJobTemplate(m_template);
    m_widget->reloadFromModel();
    m_model->notifyMeasurementConfigLoaded();
}

void tst_TemplateHistory::cleanup()
{
    m_widget.reset();
    m_model.reset();
    m_template.reset();
    m_store.reset();
}

void tst_TemplateHistory::clickRow(int row, Qt::KeyboardModifiers modifiers)
{
    auto* list = child<QListWidget>("checkZoneListWidget");
    QListWidgetItem* item = list->item(row);
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).topLeft() + QPoint(8, 20);
    QCursor::setPos(list->viewport()->mapToGlobal(at));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, at);
}

void tst_TemplateHistory::click(const char* button)
{
    auto* found = child<QAbstractButton>(button);
    QVERIFY2(found && found->isEnabled(), button);
    found->click();
}

QStringList tst_TemplateHistory::shown() const
{
    QStringList text{child<QLineEdit>("descriptionEdit")->text(),
                     child<QCheckBox>("enableRepeatCheckBox")->isChecked() ? "repeat" : "once",
                     child<QLabel>("MeasConfigurationNameLabel")->text(),
                     child<QLabel>("schematicNameLabel")->text()};
    for (const char* list : {"standardsListWidget", "defaultToleranceList"}) {
        auto* widget = child<QListWidget>(list);
        for (int row = 0; row < widget->count(); ++row)
            text << widget->item(row)->text();
    }
    auto* table = child<QTableWidget>("tagTable");
    for (int row = 0; row < table->rowCount(); ++row)
        text << table->item(row, 0)->text() + "=" + (table->item(row, 1) ? table->item(row, 1)->text() : QString());
    text << QString::number(child<QListWidget>("checkZoneListWidget")->count()) + " rows";
    // The overlay's marks, and the picture's size.
    for (QGraphicsItem* item : child<QGraphicsView>("schematicGraphicsView")->scene()->items()) {
        if (const auto* marks = qgraphicsitem_cast<const CheckPointMarks*>(item)) {
            for (size_t i = 0; i < marks->count(); ++i)
                text << QStringLiteral("mark %1 at %2,%3").arg(marks->at(i).cpIndex).arg(marks->at(i).area.x()).arg(marks->at(i).area.y());
        } else if (const auto* picture = qgraphicsitem_cast<const QGraphicsPixmapItem*>(item)) {
            text << QStringLiteral("picture %1x%2").arg(picture->pixmap().width()).arg(picture->pixmap().height());
        }
    }
    return text;
}

void tst_TemplateHistory::edit(const QString& kind)
{
    if (kind == "description") {
        auto* field = child<QLineEdit>("descriptionEdit");
        field->setFocus();
        QTest::keyClicks(field, " front");
    } else if (kind == "repeat") {
        child<QCheckBox>("enableRepeatCheckBox")->click();
    } else if (kind == "standard added") {
        QVERIFY(QMetaObject::invokeMethod(m_widget.get(), "onNewStandardLoaded",
                                          Q_ARG(std::shared_ptr<Response>, answer(standard("Blue")))));
    } else if (kind == "standards library") {
        auto library = named<ColorStandardsLibrary>("Paints");
        library->setStandards({standard("Ivory"), standard("Black"), standard("White")});
        QVERIFY(QMetaObject::invokeMethod(m_widget.get(), "onColorLibraryLoaded",
                                          Q_ARG(std::shared_ptr<Response>, answer(library))));
    } else if (kind == "standards removed") {
        click("clearAllStandards");
    } else if (kind == "tolerance added") {
        QVERIFY(QMetaObject::invokeMethod(m_widget.get(), "onNewToleranceLoaded",
                                          Q_ARG(std::shared_ptr<Response>, answer(toleranceSet("Loose")))));
    } else if (kind == "tolerances removed") {
        click("removeToleranceButton");
    } else if (kind == "property added") {
        QVERIFY(QMetaObject::invokeMethod(m_widget.get(), "onPropertyLoaded",
                                          Q_ARG(std::shared_ptr<Response>, answer(definition("Shift", "Early")))));
    } else if (kind == "property library") {
        auto library = named<PropertyLibrary>("Line");
        library->setProperties({definition("Line", "4"), definition("Cell", "B")});
        QVERIFY(QMetaObject::invokeMethod(m_widget.get(), "onPropertyLibraryLoaded",
                                          Q_ARG(std::shared_ptr<Response>, answer(library))));
    } else if (kind == "property removed") {
        auto* table = child<QTableWidget>("tagTable");
        child<QTabWidget>("tabWidget")->setCurrentIndex(0);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
        click("removeTag");
    } else if (kind == "property value") {
        ModalAnswer::actOnNextModal([](QWidget* modal) {
            modal->findChild<QLineEdit*>(QStringLiteral("valueEdit"))->setText(QStringLiteral("South"));
            qobject_cast<QDialog*>(modal)->accept();
        });
        emit child<QTableWidget>("tagTable")->cellDoubleClicked(0, 0);
    } else if (kind == "configuration") {
        m_model->setMeasurementConfiguration(named<MeasurementConfiguration>("45/0 D50"));
    } else if (kind == "schematic chosen") {
        click("browseSchematicButton");
    } else if (kind == "schematic cleared") {
        ModalAnswer::clickInNextMessageBox(QMessageBox::Yes);
        click("clearSchematicButton");
    } else if (kind == "checkpoint added") {
        ModalAnswer::actOnNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        click("addCheckZoneButton");
    } else if (kind == "checkpoint deleted" || kind == "couple deleted") {
        clickRow(kind == "couple deleted" ? 2 : 0);
        click("deleteCheckZoneButton");
    } else if (kind == "checkpoint renamed") {
        clickRow(1);
        auto* name = child<QListWidget>("checkZoneListWidget")->itemWidget(child<QListWidget>("checkZoneListWidget")->item(1))
                         ->findChild<QLineEdit*>(QStringLiteral("checkZoneNameLineEdit"));
        name->setText(QStringLiteral("Map pocket"));
        QTest::keyClick(name, Qt::Key_Return);
    } else if (kind == "checkpoint moved") {
        clickRow(0);
        click("moveCheckZoneDownButton");
    } else if (kind == "checkpoints coupled") {
        clickRow(0);
        clickRow(1, Qt::ControlModifier);
        click("coupleCheckPointsButton");
    } else if (kind == "couple decoupled" || kind == "couple swapped") {
        clickRow(2);
        click(kind == "couple swapped" ? "swapCoupledCheckPoints" : "deCoupleCheckPointsButton");
    } else if (kind == "area taken") {
        clickRow(1);
        QWidget* viewport = child<QGraphicsView>("schematicGraphicsView")->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(60, 60));
        QMouseEvent move(QEvent::MouseMove, QPoint(90, 85), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(90, 85));
        click("addImageButton");
    } else if (kind == "checkpoint properties") {
        clickRow(0);
        ModalAnswer::actOnNextModal([](QWidget* modal) {
            modal->findChild<QCheckBox*>(QStringLiteral("skippableCheckBox"))->setChecked(true);
            modal->findChild<QLineEdit*>(QStringLiteral("checkPointName"))->setText(QStringLiteral("Grip"));
            qobject_cast<QDialog*>(modal)->accept();
        });
        click("checkZonePropertiesButton");
    } else {
        QFAIL(qPrintable("no such edit: " + kind));
    }
}

void tst_TemplateHistory::undoAndRedoEachEdit_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("stepName");
    const std::pair<const char*, const char*> edits[] = {
        {"description", "Edit Description"},
        {"repeat", "Turn Repeat On"},
        {"standard added", "Add Standard"},
        {"standards library", "Add Standards Library"},
        {"standards removed", "Remove All Standards"},
        {"tolerance added", "Add Default Tolerance"},
        {"tolerances removed", "Remove All Tolerances"},
        {"property added", "Add Property"},
        {"property library", "Add Property Library"},
        {"property removed", "Remove Property"},
        {"property value", "Edit Property Value"},
        {"configuration", "Choose Measurement Configuration"},
        {"schematic chosen", "Choose Schematic"},
        {"schematic cleared", "Clear Schematic"},
        {"checkpoint added", "Add Checkpoint"},
        {"checkpoint deleted", "Delete Checkpoint"},
        {"couple deleted", "Delete Couple"},
        {"checkpoint renamed", "Rename Checkpoint"},
        {"checkpoint moved", "Move Checkpoint"},
        {"checkpoints coupled", "Couple Checkpoints"},
        {"couple decoupled", "Decouple Checkpoints"},
        {"couple swapped", "Swap Coupled Checkpoints"},
        {"area taken", "Take Area"},
        {"checkpoint properties", "Checkpoint Properties"},
    };
    for (const auto& [kind, step] : edits)
        QTest::newRow(kind) << QString::fromLatin1(kind) << QString::fromLatin1(step);
}

void tst_TemplateHistory::undoAndRedoEachEdit()
{
    QFETCH(QString, kind);
    QFETCH(QString, stepName);
    const QByteArray before = encoded();
    const QStringList shownBefore = shown();

    edit(kind);
    QTRY_COMPARE_WITH_TIMEOUT(stack()->count(), 1, 2000);
    QCOMPARE(stack()->undoText(), stepName);
    const QByteArray after = encoded();
    const QStringList shownAtOnce = shown();
    // Undo and redo show the template as opening it would; the edit itself
    // did too, except that a new or cleared picture shows without marks until
    // the list is drawn again.
    m_widget->reloadFromModel();
    m_model->notifyMeasurementConfigLoaded();
    const QStringList shownAfter = shown();
    if (!kind.startsWith(QLatin1String("schematic")))
        QCOMPARE(shownAtOnce, shownAfter);
    QVERIFY2(after != before, "the edit changed nothing");

    m_model->history().group()->undo();
    QCOMPARE(encoded(), before);
    QCOMPARE(shown(), shownBefore);
    m_model->history().group()->redo();
    QCOMPARE(encoded(), after);
    QCOMPARE(shown(), shownAfter);
}

void tst_TemplateHistory::typingIsOneStepUntilTheFieldIsLeft()
{
    auto* field = child<QLineEdit>("descriptionEdit");
    field->setFocus();
    field->end(false);
    QTest::keyClicks(field, "abc");
    QCOMPARE(stack()->count(), 1);
    child<QCheckBox>("enableRepeatCheckBox")->setFocus();
    field->setFocus();
    QTest::keyClicks(field, "d");
    QCOMPARE(stack()->count(), 2);
    m_model->history().group()->undo();
    QCOMPARE(field->text(), QStringLiteral("Left doorabc"));
    m_model->history().group()->undo();
    QCOMPARE(field->text(), QStringLiteral("Left door"));
}

// Undoing back to what was saved is clean; a step past it is not. A save
// sent while the user goes on editing marks nothing clean.
void tst_TemplateHistory::savedStateIsClean()
{
    QSignalSpy clean(&m_model->history(), &TemplateHistory::sgCleanChanged);
    click("clearAllStandards");
    m_model->history().markSaved(m_template);
    click("removeToleranceButton");
    QVERIFY(!stack()->isClean());
    m_model->history().group()->undo();
    QVERIFY(stack()->isClean());
    m_model->history().group()->undo();
    QVERIFY(!stack()->isClean());
    QVERIFY(clean.count() >= 3);
    QCOMPARE(clean.last().at(1).toBool(), false);

    // The model's own save (clearing the schematic) marks the stored step.
    m_model->history().group()->redo();
    ModalAnswer::clickInNextMessageBox(QMessageBox::Yes);
    click("clearSchematicButton");
    QTRY_VERIFY_WITH_TIMEOUT(stack()->isClean(), 5000);
    m_model->history().group()->undo();
    QVERIFY(!stack()->isClean());
    QVERIFY(!m_template->schematicImage()->imageData().empty());
}

// A template that is gone (closed, deleted, reloaded) takes its history with it.
void tst_TemplateHistory::historyEndsWithTheTemplate()
{
    click("clearAllStandards");
    QCOMPARE(m_model->history().group()->undoText(), QStringLiteral("Remove All Standards"));
    m_template.reset();
    m_model->setJobTemplate(fullTemplate());
    m_widget->reloadFromModel();
    QVERIFY(!m_model->history().group()->canUndo());
    QCOMPARE(m_model->history().group()->stacks().size(), 1);
}

QC_TEST_MAIN(tst_TemplateHistory)
#include "tst_templatehistory.moc"
