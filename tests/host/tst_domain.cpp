#include "tests/common/TestMain.h"
#include "tests/common/PropertyFixtures.h"
#include "host/domain/AppearanceValues.h"
#include "host/domain/CheckPoint.h"
#include "host/domain/CheckPointCouple.h"
#include "host/domain/ColorStandardsLibrary.h"
#include "host/domain/ColorimetricCondition.h"
#include "host/domain/DecodeError.h"
#include "host/domain/DirEntry.h"
#include "host/domain/GlobalDirEntry.h"
#include "host/domain/Header.h"
#include "host/domain/LabToleranceBase.h"
#include "host/domain/LabValue.h"
#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/ObjectCodec.h"
#include "host/domain/ObjectId.h"
#include "host/domain/ObjectRegistry.h"
#include "host/domain/Position.h"
#include "host/domain/Property.h"
#include "host/domain/PropertyLibrary.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/RGBValue.h"
#include "host/domain/SchematicImage.h"
#include "host/domain/Size.h"
#include "host/domain/Standard.h"
#include "host/domain/StandardEncoding.h"
#include "host/domain/TagDefinition.h"
#include "host/domain/TagValue.h"
#include "host/domain/Tolerance.h"
#include "host/domain/ToleranceSet.h"

#include <QtTest>

#include <future>
#include <set>

using namespace vemi;
using PropertyFixtures::named;

namespace QTest {
template <>
char* toString(const std::string& text)
{
    return qstrdup(text.c_str());
}
} // namespace QTest

namespace {

const std::string kUtf8Text = "Größe ✓";
const std::vector<unsigned char> kImageBytes = {0x89, 'P', 'N', 'G', 0x00, 0xFF, 0x00, 0x0A, 0xFF, 0x7F};

std::shared_ptr<ColorimetricCondition> makeCondition()
{
    return std::make_shared<ColorimetricCondition>("D50", "2");
}

std::shared_ptr<SchematicImage> makeImage(const std::string& name)
{
    auto image = named<SchematicImage>(name);
    image->setOriginalFilename("/home/qc/" + name + ".png");
    image->setFormat("png");
    image->setImageData(kImageBytes);
    return image;
}

std::shared_ptr<TagDefinition> makeTagDefinition()
{
    auto definition = named<TagDefinition>(kUtf8Text);
    definition->setDescription("Teilegröße");
    definition->setDefaultValue("groß");
    definition->setAllowedValues({"klein", "groß", "✓"});
    return definition;
}

void addTags(NamedObject& object)
{
    const auto definition = makeTagDefinition();
    object.setTagDefinitions({definition});
    object.setTagValues({TagValue::forDefinition(*definition, kUtf8Text)});
}

std::shared_ptr<Standard> makeStandard(const std::string& name)
{
    auto lab = std::make_shared<LabValue>(52.25, -3.5, 17.0);
    lab->setColorimetricCondition(makeCondition()->toString());
    auto appearance = std::make_shared<AppearanceValues>();
    appearance->setColorValues({lab, lab});
    auto standard = named<Standard>(name);
    standard->setDisplayRGB(std::make_shared<RGBValue>(255, 128, 0));
    standard->setAppearanceValuesList({appearance, appearance});
    addTags(*standard);
    return standard;
}

std::shared_ptr<ToleranceSet> makeToleranceSet(const std::string& name)
{
    auto plain = named<Tolerance>("dE76 loose");
    plain->setMethod("dE76");
    plain->setLimit(2.5);
    auto lab = named<LabToleranceBase>("dE2000 tight");
    lab->setLimit(0.75);
    lab->setColorimetricCondition(makeCondition());
    auto set = named<ToleranceSet>(name);
    set->setTolerances({lab, plain});
    return set;
}

std::shared_ptr<MeasurementConfiguration> makeConfiguration()
{
    auto configuration = named<MeasurementConfiguration>("M1 D50");
    configuration->setInstrumentModel("Spectro 45/0");
    configuration->setProperties({std::make_shared<Property>("aperture", "8 mm"),
                                  std::make_shared<Property>("Messbedingung", kUtf8Text)});
    return configuration;
}

std::shared_ptr<CheckPoint> makeCheckPoint(const std::string& name, const std::string& matchPoint = {})
{
    auto checkPoint = named<CheckPoint>(name);
    checkPoint->setPosition(std::make_shared<Position>(12, -3));
    checkPoint->setSize(std::make_shared<Size>(55, 40));
    checkPoint->setSchematicImage(makeImage(name));
    checkPoint->setSkippable(true);
    checkPoint->setMatchPoint(matchPoint);
    return checkPoint;
}

std::shared_ptr<CheckPointCouple> makeCouple(const std::string& name, const std::shared_ptr<CheckPoint>& first,
                                             const std::shared_ptr<CheckPoint>& second)
{
    auto couple = named<CheckPointCouple>(name);
    couple->setCheckPoints({first, second});
    return couple;
}

std::shared_ptr<QCJobTemplate> makeTemplate()
{
    auto jobTemplate = named<QCJobTemplate>("Door panel " + kUtf8Text);
    jobTemplate->setDescription("Front left door, outside");
    addTags(*jobTemplate);

    auto withStandard = makeCheckPoint("Handle");
    withStandard->setStandard(makeStandard("RAL 9010"));
    withStandard->setAutoStandard(false);
    withStandard->setTagDefinitions({makeTagDefinition()});
    jobTemplate->setCheckListItems({withStandard,
                                    makeCouple("A", makeCheckPoint("Mirror", "<CP1>"),
                                               makeCheckPoint("Frame", "<CP2>")),
                                    makeCheckPoint("Sill")});
    jobTemplate->setStandards({makeStandard("RAL 9010"), makeStandard(kUtf8Text)});
    jobTemplate->setSharedToleranceSets({makeToleranceSet("Shared")});
    jobTemplate->setPrivateToleranceSets({makeToleranceSet("Private"), makeToleranceSet("Private 2")});
    jobTemplate->setMeasurementConfiguration(makeConfiguration());
    jobTemplate->setEnableRepeat(true);
    jobTemplate->setSchematicImage(makeImage("door"));
    return jobTemplate;
}

} // namespace

class tst_Domain : public QObject
{
    Q_OBJECT

private slots:
    void newIdsAreDistinctRandomUuids();
    void everyClassSurvivesRoundTrip_data();
    void everyClassSurvivesRoundTrip();
    void malformedBytesThrow_data();
    void malformedBytesThrow();
    void limitsAreKeptBeforeReading_data();
    void limitsAreKeptBeforeReading();
    void snapshotIsUnaffectedByLaterEdits();
    void standardEncodingMatchesSerialize_data();
    void standardEncodingMatchesSerialize();
};

void tst_Domain::everyClassSurvivesRoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("id");

    // Every field holds a value other than its default, so a field that is
    // written but not read back changes the re-encoded bytes.
    auto add = [](const std::shared_ptr<BaseObject>& object, const char* what = "") {
        const QString type = QString::fromStdString(object->objectTypeId());
        QTest::addRow("%s%s", qPrintable(type), what)
            << ObjectCodec::serialize(*object) << type << QString::fromStdString(object->id());
    };

    add(makeTemplate());
    // The template holds an object of every class below it.
    auto numberDefinition = makeTagDefinition();
    numberDefinition->setAllowedValues({});
    numberDefinition->setValueKind(TagDefinition::ValueKind::Number);
    add(numberDefinition, " for numbers");

    auto library = named<ColorStandardsLibrary>("RAL classic");
    library->setStandards({makeStandard("RAL 1000"), makeStandard("RAL 1001")});
    addTags(*library);
    add(library);

    auto properties = named<PropertyLibrary>("Parts");
    properties->setProperties({makeTagDefinition()});
    add(properties);

    auto globalEntry = std::make_shared<GlobalDirEntry>();
    globalEntry->header()->setName("Door panel");
    globalEntry->setEntryObjectId("entry");
    globalEntry->setEntryObjectType(Standard::typeId());
    globalEntry->setFolderId("folder");
    globalEntry->setDispatcherId("plant-2");
    add(globalEntry);
}

void tst_Domain::everyClassSurvivesRoundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, type);
    QFETCH(QString, id);
    QVERIFY(ObjectRegistry::knows(type.toStdString()));
    const auto decoded = ObjectCodec::deserialize(bytes);
    QCOMPARE(QString::fromStdString(decoded->objectTypeId()), type);
    QCOMPARE(QString::fromStdString(decoded->id()), id);
    QCOMPARE(ObjectCodec::serialize(*decoded), bytes);
}

// The import writes standards through StandardEncoding; what it stores must
// stay the bytes the objects themselves would store.
void tst_Domain::standardEncodingMatchesSerialize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QList<int>>("rgb");
    QTest::addColumn<QList<double>>("lab");

    QTest::newRow("short texts, small numbers") << "Red" << "" << QList<int>{0, 23, 24} << QList<double>{0, -0.5, 1e-9};
    QTest::newRow("texts outside ASCII, one longer than 255 bytes")
        << QString::fromStdString(kUtf8Text) << QString(300, QChar(0xe9)) << QList<int>{255, 256, 70000}
        << QList<double>{100, 127.25, -128};
    QTest::newRow("negative integers, integral Lab")
        << "Grey 2" << "Imported from grey.txt, sample 7" << QList<int>{-1, -24, -25} << QList<double>{50, 0, 0};
}

void tst_Domain::standardEncodingMatchesSerialize()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QList<int>, rgb);
    QFETCH(QList<double>, lab);

    auto value = std::make_shared<LabValue>(lab[0], lab[1], lab[2]);
    value->setColorimetricCondition("D50/2");
    auto appearance = std::make_shared<AppearanceValues>();
    appearance->setColorValues({value});
    auto display = std::make_shared<RGBValue>(rgb[0], rgb[1], rgb[2]);
    auto standard = std::make_shared<Standard>();
    standard->setName(name.toStdString());
    standard->setDescription(description.toStdString());
    standard->setAppearanceValuesList({appearance});
    standard->setDisplayRGB(display);

    StandardEncoding::Values values;
    const std::string texts[2] = {name.toStdString(), description.toStdString()};
    const std::string ids[4] = {standard->id(), display->id(), appearance->id(), value->id()};
    values.id = ids[0];
    values.name = texts[0];
    values.description = texts[1];
    values.displayRGBId = ids[1];
    values.red = rgb[0];
    values.green = rgb[1];
    values.blue = rgb[2];
    values.appearanceValuesId = ids[2];
    values.labValueId = ids[3];
    values.L = lab[0];
    values.a = lab[1];
    values.b = lab[2];
    values.colorimetricCondition = "D50/2";
    QCOMPARE(StandardEncoding::encode(values).toHex(), ObjectCodec::serialize(*standard).toHex());
}

void tst_Domain::malformedBytesThrow_data()
{
    QTest::addColumn<QByteArray>("bytes");

    auto fieldMap = [](const BaseObject& object, const QString& key, const QCborValue& value) {
        QCborMap map = ObjectCodec::encode(object).toMap();
        map.insert(key, value);
        return map;
    };
    auto withField = [&](const BaseObject& object, const QString& key, const QCborValue& value) {
        return fieldMap(object, key, value).toCborValue().toCbor();
    };
    const auto jobTemplate = makeTemplate();
    const QByteArray templateBytes = ObjectCodec::serialize(*jobTemplate);

    QTest::newRow("bytes that are not CBOR") << QByteArray("\xff\xfe\x00 not cbor", 13);
    QTest::newRow("template missing its last byte") << templateBytes.chopped(1);
    QTest::newRow("top level is not a map") << QCborValue(42).toCbor();

    QTest::newRow("unknown type id") << withField(Position(1, 2), "type", QStringLiteral("vemi.NoSuchType"));
    QCborMap untyped = ObjectCodec::encode(Position(1, 2)).toMap();
    untyped.remove(QStringLiteral("type"));
    QTest::newRow("missing type id") << untyped.toCborValue().toCbor();

    QTest::newRow("tag definition of an unknown value kind")
        << withField(*makeTagDefinition(), "valueKind", QStringLiteral("colour"));
    QTest::newRow("check list holding a standard")
        << withField(*jobTemplate, "checkListItems", QCborArray{ObjectCodec::encode(*makeStandard("S"))});
    QTest::newRow("schematic image holding a position")
        << withField(*jobTemplate, "schematicImage", ObjectCodec::encode(Position()));
    QTest::newRow("name holding an integer") << withField(*jobTemplate, "name", 12);
    QTest::newRow("couple member of the wrong type")
        << withField(*makeCouple("A", makeCheckPoint("1"), makeCheckPoint("2")), "checkPoints",
                     QCborArray{ObjectCodec::encode(Size())});
    QTest::newRow("image data holding text") << withField(*makeImage("i"), "imageData", QStringLiteral("AAE="));
    QTest::newRow("allowed values holding a number") << withField(*makeTagDefinition(), "allowedValues", QCborArray{1});
    QTest::newRow("library ids holding an object")
        << withField(ColorStandardsLibrary(), "standardIds", QCborArray{ObjectCodec::encode(*makeStandard("S"))});
    QTest::newRow("nested tag value with a wrong field")
        << withField(*jobTemplate, "tagValues", QCborArray{fieldMap(TagValue(), "value", 1.5)});
    QTest::newRow("image data holding a foreign tagged value")
        << withField(*makeImage("i"), "imageData", QCborValue(QCborTag(0x51434A42), 0));
}

void tst_Domain::malformedBytesThrow()
{
    QFETCH(QByteArray, bytes);
    QVERIFY_EXCEPTION_THROWN(ObjectCodec::deserialize(bytes), DecodeError);
}

void tst_Domain::limitsAreKeptBeforeReading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // Decoding fails anyway a little later; the reason shows that the limit
    // was kept first, before the stack or the memory was spent.
    QTest::newRow("arrays nested a thousand deep")
        << QByteArray(1000, '\x81') + QByteArray(1, '\x00') << "nested too deeply";
    QTest::newRow("arrays nested a million deep")
        << QByteArray(1'000'000, '\x81') + QByteArray(1, '\x00') << "nested too deeply";
    QTest::newRow("byte string declaring a gigabyte")
        << QByteArray::fromHex("5b0000000040000000616263") << "longer than the data";
    QTest::newRow("text string declaring a gigabyte")
        << QByteArray::fromHex("7b0000000040000000616263") << "longer than the data";
}

void tst_Domain::limitsAreKeptBeforeReading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    try {
        ObjectCodec::deserialize(bytes);
        QFAIL("decoded");
    } catch (const DecodeError& error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(reason), error.what());
    }
}

void tst_Domain::snapshotIsUnaffectedByLaterEdits()
{
    auto jobTemplate = makeTemplate();
    const QByteArray expected = ObjectCodec::serialize(*jobTemplate);
    const ObjectSnapshot snapshot = ObjectCodec::snapshot(*jobTemplate);
    jobTemplate->schematicImage()->setImageData({1, 2, 3});
    jobTemplate->setName("Edited after the snapshot");
    jobTemplate->setCheckListItems({});

    QCOMPARE(snapshot.toCbor(), expected);
}

// Ids of new objects are random UUIDs in the store's text form, distinct
// within a thread and across threads that create objects at the same time.
void tst_Domain::newIdsAreDistinctRandomUuids()
{
    const auto manyIds = [](int) {
        std::vector<std::string> ids;
        for (int i = 0; i < 20000; ++i)
            ids.push_back(ObjectId::create());
        return ids;
    };
    std::vector<std::future<std::vector<std::string>>> threads;
    for (int thread = 0; thread < 4; ++thread)
        threads.push_back(std::async(std::launch::async, manyIds, thread));
    std::set<std::string> distinct;
    for (auto& thread : threads) {
        const std::vector<std::string> ids = thread.get();
        for (const std::string& id : ids) {
            const QUuid parsed = QUuid::fromString(QString::fromStdString(id));
            if (parsed.isNull() || parsed.version() != QUuid::Random || parsed.variant() != QUuid::DCE
                || parsed.toString(QUuid::WithoutBraces).toStdString() != id)
                QFAIL(qPrintable(QStringLiteral("not a random UUID in lower case: ") + QString::fromStdString(id)));
            distinct.insert(id);
        }
    }
    QCOMPARE(distinct.size(), size_t(80000));
}

QTEST_APPLESS_MAIN(tst_Domain)

#include "tst_domain.moc"
