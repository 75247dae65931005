#include "tests/common/TestMain.h"
#include "tests/common/RawConnection.h"
#include "tests/common/TempStore.h"

#include "app/sampledata/SampleData.h"
#include "host/client/BaseSetting.h"
#include "host/client/SettingsGroup.h"
#include "host/client/SettingsList.h"
#include "host/client/SettingsSection.h"
#include "host/domain/AppearanceValues.h"
#include "host/domain/CheckPoint.h"
#include "host/domain/CheckPointCouple.h"
#include "host/domain/ColorStandardsLibrary.h"
#include "host/domain/ColorimetricCondition.h"
#include "host/domain/DirEntry.h"
#include "host/domain/LabToleranceBase.h"
#include "host/domain/LabValue.h"
#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/Position.h"
#include "host/domain/Property.h"
#include "host/domain/PropertyLibrary.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/RGBValue.h"
#include "host/domain/SchematicImage.h"
#include "host/domain/Size.h"
#include "host/domain/Standard.h"
#include "host/domain/TagDefinition.h"
#include "host/domain/TagValue.h"
#include "host/domain/ToleranceSet.h"
#include "host/instruments/Instrument.h"
#include "host/instruments/InstrumentManager.h"
#include "host/instruments/MeasurementConditions.h"
#include "host/store/CreateFolder.h"
#include "host/store/DirectoryTreeResponse.h"
#include "host/store/ErrorInfo.h"
#include "host/store/FillEmptyStore.h"
#include "host/store/FillEmptyStoreResponse.h"

#include <set>

using namespace vemi;

namespace {

// The rows of the store's tables, read behind the store's back: also objects that no entry files.
QString rowsOf(const QString& path)
{
    RawConnection raw(path);
    return QStringLiteral("%1 folders, %2 objects, %3 entries")
        .arg(raw.scalar("SELECT count(*) FROM folders").toInt())
        .arg(raw.scalar("SELECT count(*) FROM objects").toInt())
        .arg(raw.scalar("SELECT count(*) FROM dir_entries").toInt());
}

template <class T>
std::shared_ptr<T> fetchNamed(TempStore& store, const QString& name, int depth = 1)
{
    for (const auto& object : store.fetchAll<T>(depth)) {
        if (object && object->name() == name.toStdString())
            return object;
    }
    return nullptr;
}

std::shared_ptr<LabValue> firstLab(const Standard& standard)
{
    const auto appearance = standard.appearanceValues(0);
    if (!appearance || appearance->colorValues().empty())
        return nullptr;
    return std::dynamic_pointer_cast<LabValue>(appearance->colorValues().front());
}

QImage decode(const std::shared_ptr<SchematicImage>& image)
{
    const auto& data = image->imageData();
    QImage decoded;
    decoded.loadFromData(data.data(), int(data.size()), image->format().c_str());
    return decoded.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class tst_SampleData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_seeded = std::make_unique<TempStore>();
        QCOMPARE(SampleData::seedIfEmpty(m_seeded->model()), QString());
    }

    // Library members are stored and filed apart from their libraries; every entry lies in a folder of its tree.
    void fillsEachTreeInItsFolders()
    {
        const std::map<std::string, int> entriesOf = {
            {QCJobTemplate::typeId(), 2},      {Standard::typeId(), 6 + 24},
            {ColorStandardsLibrary::typeId(), 3}, {TagDefinition::typeId(), 3 + 5},
            {PropertyLibrary::typeId(), 2},   {ToleranceSet::typeId(), 4},
            {MeasurementConfiguration::typeId(), 2}};
        for (const auto& [type, entries] : entriesOf) {
            auto response = m_seeded->tree(type);
            QVERIFY(response);
            std::set<std::string> folderIds;
            for (const auto& folder : response->folders())
                folderIds.insert(folder.id);
            QCOMPARE(int(response->entries().size()), entries);
            for (const auto& entry : response->entries())
                QVERIFY2(folderIds.count(entry->folderId()), type.c_str());
        }
    }

    void templatesAreComplete_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("door panel") << "Door Panel Trim";
        QTest::newRow("dashboard") << "Dashboard Fascia";
    }

    void templatesAreComplete()
    {
        QFETCH(QString, name);
        const auto jobTemplate = fetchNamed<QCJobTemplate>(*m_seeded, name);
        QVERIFY(jobTemplate);
        QVERIFY(jobTemplate->measurementConfiguration());
        QCOMPARE(int(jobTemplate->sharedToleranceSets().size()), 1);

        // Tag values must name the template's own copies of the definitions.
        std::set<std::string> definitionIds;
        for (const auto& definition : jobTemplate->tagDefinitions())
            definitionIds.insert(definition->id());
        QCOMPARE(int(definitionIds.size()), 3);
        QCOMPARE(int(jobTemplate->tagValues().size()), 3);
        for (const auto& value : jobTemplate->tagValues())
            QVERIFY(definitionIds.count(value->definitionId()) && !value->value().empty());

        // The template's standards are copies of stored standards, not new objects.
        std::set<std::string> storedStandardIds;
        for (const auto& standard : m_seeded->fetchAll<Standard>())
            storedStandardIds.insert(standard->id());
        std::map<std::string, std::shared_ptr<Standard>> standards;
        for (const auto& standard : jobTemplate->standards()) {
            QVERIFY(storedStandardIds.count(standard->id()));
            standards[standard->id()] = standard;
        }

        const QImage schematic = decode(jobTemplate->schematicImage());
        QVERIFY(schematic.width() >= 800 && schematic.height() >= 500);
        const auto checkPoints = jobTemplate->checkPoints();
        QVERIFY(checkPoints.size() >= 3 && checkPoints.size() <= 5);
        for (const auto& checkPoint : checkPoints) {
            const QByteArray label = QByteArray::fromStdString(checkPoint->name());
            QVERIFY2(!checkPoint->autoStandard(), label);
            QVERIFY2(checkPoint->standard() && standards.count(checkPoint->standard()->id()), label);
            const QRect area(checkPoint->position()->x(), checkPoint->position()->y(), checkPoint->size()->width(),
                             checkPoint->size()->height());
            QVERIFY2(!area.isEmpty() && area.width() <= 55 && area.height() <= 55, label);
            QVERIFY2(schematic.rect().contains(area), label);
            QCOMPARE(checkPoint->schematicImage()->format(), std::string("PNG"));
            const QImage cutOut = decode(checkPoint->schematicImage());
            QVERIFY2(cutOut == schematic.copy(area), label);
            // The area lies on a region painted in the colour of its standard.
            const auto rgb = standards.at(checkPoint->standard()->id())->displayRGB();
            QCOMPARE(QColor(cutOut.pixel(cutOut.rect().center())), QColor(rgb->red(), rgb->green(), rgb->blue()));
        }

        int couples = 0;
        for (const auto& item : jobTemplate->checkListItems()) {
            if (auto couple = std::dynamic_pointer_cast<CheckPointCouple>(item)) {
                ++couples;
                QCOMPARE(couple->name(), std::string("A"));
                QCOMPARE(int(couple->checkPoints().size()), 2);
                QCOMPARE(couple->checkPoints()[0]->matchPoint(), std::string("<CP1>"));
                QCOMPARE(couple->checkPoints()[1]->matchPoint(), std::string("<CP2>"));
            }
        }
        QCOMPARE(couples, 1);
    }

    // Each configuration names an installed driver and lists every setting of
    // it, in the instrument's order, with a value it offers.
    void configurationsFitTheirInstruments()
    {
        std::set<std::string> storedIds;
        std::set<std::string> models;
        for (const auto& configuration : m_seeded->fetchAll<MeasurementConfiguration>()) {
            storedIds.insert(configuration->id());
            models.insert(configuration->instrumentModel());
            const auto instrument =
                InstrumentManager::instance()->instrument(QString::fromStdString(configuration->instrumentModel()));
            QVERIFY2(instrument, configuration->name().c_str());
            const auto conditions = instrument->measurementConditions();
            QStringList keys;
            for (const auto& property : configuration->properties()) {
                keys << QString::fromStdString(property->key());
                QVERIFY(conditions->allowedValues(keys.last()).contains(QString::fromStdString(property->value())));
            }
            QStringList settings;
            for (const auto& group : conditions->settings()->groups())
                for (const auto& section : group->sections())
                    for (const auto& setting : section->settings())
                        settings << QString::fromStdString(setting->name());
            QCOMPARE(keys, settings);
        }
        QCOMPARE(int(models.size()), 2);
        // Each template carries a copy of a stored configuration, under its id.
        for (const auto& jobTemplate : m_seeded->fetchAll<QCJobTemplate>())
            QVERIFY(storedIds.count(jobTemplate->measurementConfiguration()->id()));
    }

    void librariesResolveTheirMembers_data()
    {
        QTest::addColumn<bool>("standardsLibrary");
        QTest::addColumn<QString>("library");
        QTest::addColumn<int>("members");
        QTest::addColumn<QString>("first");
        QTest::newRow("interior colours") << true << "Interior Colours" << 6 << "Ivory Beige";
        QTest::newRow("whole chart in reading order") << true << "Colour Chart 24" << 24 << "Dark Skin";
        QTest::newRow("chart grey scale sharing the chart's standards") << true << "Chart Grey Scale" << 6
                                                                        << "White 9.5";
        QTest::newRow("part properties") << false << "Part Properties" << 3 << "Supplier";
        QTest::newRow("inspection properties") << false << "Inspection Properties" << 5 << "Inspector";
    }

    // Names come only from the stored members: an unresolved stand-in has none.
    void librariesResolveTheirMembers()
    {
        QFETCH(bool, standardsLibrary);
        QFETCH(QString, library);
        QFETCH(int, members);
        QFETCH(QString, first);
        QStringList names;
        if (standardsLibrary) {
            const auto standards = fetchNamed<ColorStandardsLibrary>(*m_seeded, library, 2);
            QVERIFY(standards);
            for (const auto& standard : standards->standards()) {
                names << QString::fromStdString(standard->name());
                // A resolved member brings its colour along, as the editor's list shows it.
                QVERIFY2(standard->displayRGB() && firstLab(*standard), qPrintable(names.last()));
            }
        } else {
            const auto properties = fetchNamed<PropertyLibrary>(*m_seeded, library, 2);
            QVERIFY(properties);
            for (const auto& definition : properties->properties())
                names << QString::fromStdString(definition->name());
        }
        QCOMPARE(names.size(), members);
        QCOMPARE(names.first(), first);
        QVERIFY2(!names.contains(QString()), qPrintable(names.join(", ")));
    }

    void displayColoursFollowLab_data()
    {
        // Worked out by hand: Lab relative to its white, carried to the sRGB white with the Bradford
        // transform. Reading Lab under the wrong white moves these rows by more than the tolerance.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("light warm beige") << "Ivory Beige" << "D65/10" << QColor(223, 203, 172);
        QTest::newRow("saturated red") << "Signal Red" << "D65/10" << QColor(174, 32, 40);
        QTest::newRow("chart orange") << "Orange" << "D50/2" << QColor(224, 124, 48);
        QTest::newRow("chart blue") << "Blue" << "D50/2" << QColor(40, 62, 145);
    }

    void displayColoursFollowLab()
    {
        QFETCH(QString, name);
        QFETCH(QString, condition);
        QFETCH(QColor, expected);
        const auto standard = fetchNamed<Standard>(*m_seeded, name);
        QVERIFY(standard && firstLab(*standard) && standard->displayRGB());
        QCOMPARE(QString::fromStdString(firstLab(*standard)->colorimetricCondition()), condition);
        const auto rgb = standard->displayRGB();
        const QColor actual(rgb->red(), rgb->green(), rgb->blue());
        QVERIFY2(qAbs(actual.red() - expected.red()) <= 2 && qAbs(actual.green() - expected.green()) <= 2
                     && qAbs(actual.blue() - expected.blue()) <= 2,
                 qPrintable(QStringLiteral("%1 shows as %2").arg(name, actual.name())));
    }

    // The pairs a user tries in the editor: a template's (or library's) standards and a tolerance set to add.
    void conditionsOfStandardAndTolerance_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("set");
        QTest::addColumn<bool>("equal");
        QTest::newRow("door panel standards accept the interior tolerance")
            << "Door Panel Trim" << "Automotive Interior" << true;
        QTest::newRow("dashboard standards accept the fabric tolerance")
            << "Dashboard Fascia" << "Seat Fabric CMC" << true;
        QTest::newRow("door panel standards refuse the label tolerance")
            << "Door Panel Trim" << "Printed Labels" << false;
        QTest::newRow("chart standards accept the chart tolerance") << "Colour Chart 24" << "Chart Check" << true;
        QTest::newRow("chart greys refuse the interior tolerance")
            << "Chart Grey Scale" << "Automotive Interior" << false;
    }

    void conditionsOfStandardAndTolerance()
    {
        QFETCH(QString, owner);
        QFETCH(QString, set);
        QFETCH(bool, equal);
        const auto jobTemplate = fetchNamed<QCJobTemplate>(*m_seeded, owner);
        const auto library = fetchNamed<ColorStandardsLibrary>(*m_seeded, owner, 2);
        QVERIFY(jobTemplate || library);
        const auto standards = jobTemplate ? jobTemplate->standards() : library->standards();
        // Without standards every tolerance passes, and the row would prove nothing.
        QVERIFY(!standards.empty());
        const auto tolerances = fetchNamed<ToleranceSet>(*m_seeded, set);
        QVERIFY(tolerances && !tolerances->tolerances().empty());
        const auto tolerance = std::dynamic_pointer_cast<LabToleranceBase>(tolerances->tolerances().front());
        QVERIFY(tolerance && tolerance->colorimetricCondition());
        const std::string toleranceCondition = tolerance->colorimetricCondition()->toString();
        for (const auto& standard : standards) {
            const auto lab = firstLab(*standard);
            QVERIFY2(lab, standard->name().c_str());
            QVERIFY2((lab->colorimetricCondition() == toleranceCondition) == equal,
                     qPrintable(QStringLiteral("%1 uses %2, the tolerance %3")
                                    .arg(QString::fromStdString(standard->name()),
                                         QString::fromStdString(lab->colorimetricCondition()),
                                         QString::fromStdString(toleranceCondition))));
        }
    }

    void storeWithAnythingIsLeftAlone_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("the sample set already") << "samples";
        QTest::newRow("a template at the top level") << "template";
        QTest::newRow("only an empty template folder") << "template folder";
        QTest::newRow("only a folder in another tree") << "standards folder";
        QTest::newRow("only an object that no folder files") << "unfiled standard";
    }

    void storeWithAnythingIsLeftAlone()
    {
        QFETCH(QString, content);
        TempStore fresh;
        TempStore& store = content == "samples" ? *m_seeded : fresh;
        if (content.endsWith("folder")) {
            const std::string type = content == "template folder" ? QCJobTemplate::typeId() : Standard::typeId();
            QVERIFY(store.run(std::make_shared<CreateFolder>(type, "", "Mine")).response);
        } else if (content != "samples") {
            const auto object = content == "template" ? std::shared_ptr<NamedObject>(std::make_shared<QCJobTemplate>())
                                                      : std::make_shared<Standard>();
            object->setName("Loose");
            const std::string topLevel;
            QVERIFY(store.save(object, content == "template" ? &topLevel : nullptr));
        }
        const QString before = rowsOf(store.path());
        QCOMPARE(SampleData::seedIfEmpty(store.model()), QString());
        QCOMPARE(rowsOf(store.path()), before);
    }

    // Two shells started together on a new store: each has its own connection
    // (and worker), and the second sends while the first one's set is in flight.
    void shellsSeedingAtOnceWriteOneSet_data()
    {
        QTest::addColumn<bool>("twoShells");
        QTest::newRow("two shells on one new store file") << true;
        QTest::newRow("one shell sending the set twice") << false;
    }

    void shellsSeedingAtOnceWriteOneSet()
    {
        QFETCH(bool, twoShells);
        TempStore store;
        MarloModel otherShell(store.path());
        QCOMPARE(otherShell.open(), QString());
        MarloModel& second = twoShells ? otherShell : store.model();
        QString error;
        const auto first = SampleData::buildSet(&error);
        const auto again = SampleData::buildSet(&error);
        QVERIFY2(first && again, qPrintable(error));
        QObject context;
        int answers = 0;
        int written = 0;
        QStringList errors;
        const auto onResponse = [&](const std::shared_ptr<Response>& response) {
            ++answers;
            const auto filled = std::dynamic_pointer_cast<FillEmptyStoreResponse>(response);
            written += filled && filled->written();
        };
        const auto onError = [&](const std::shared_ptr<ErrorInfo>& error) {
            ++answers;
            errors << error->message();
        };
        CommandSender::send(store.model(), "", first, &context, onResponse, onError);
        CommandSender::send(second, "", again, &context, onResponse, onError);
        QTRY_COMPARE_WITH_TIMEOUT(answers, 2, 30000);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QCOMPARE(written, 1);
        QCOMPARE(rowsOf(store.path()), rowsOf(m_seeded->path()));
    }

    void failureHalfWayLeavesStoreEmpty_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("read-only store") << "read-only" << "read-only";
        QTest::newRow("a folder name twice, after the first folders") << "folder twice" << "already exists";
        QTest::newRow("an object filed in no folder of the set, after all the others")
            << "missing folder" << "no longer exists";
    }

    void failureHalfWayLeavesStoreEmpty()
    {
        QFETCH(QString, failure);
        QFETCH(QString, messagePart);
        TempStore store;
        QString message;
        if (failure == "read-only") {
            store.reopenReadOnly();
            message = SampleData::seedIfEmpty(store.model());
        } else {
            const auto set = SampleData::buildSet(&message);
            QVERIFY2(set, qPrintable(message));
            if (failure == "folder twice") {
                set->addFolder(Standard::typeId(), "", "Samples");
            } else {
                auto standard = std::make_shared<Standard>();
                standard->setName("Stray");
                set->addObject(standard, "a folder nobody created");
            }
            const TempStore::Answer answer = store.run(set);
            QVERIFY(!answer.response && answer.error);
            message = answer.error->message();
        }
        QVERIFY2(message.contains(messagePart) && message.contains("sample data"), qPrintable(message));
        QCOMPARE(rowsOf(store.path()), QStringLiteral("0 folders, 0 objects, 0 entries"));
    }

private:
    std::unique_ptr<TempStore> m_seeded;
};

QC_TEST_MAIN(tst_SampleData)
#include "tst_sampledata.moc"
