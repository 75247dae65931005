/*
 * Tests the domain objects' binary encoding through Qt Test. Helper factories build a job template
 * whose fields all hold non-default values, and the test slots serialize and deserialize it and
 * the other top-level classes. They also check that StandardEncoding writes the same bytes as
 * ObjectCodec for a Standard, that malformed input throws DecodeError with the expected message,
 * that snapshots ignore later edits, and that new ids are distinct random UUIDs across threads.
 * Each slot ending in _data fills the rows that Qt Test then feeds, one at a time, to the slot of
 * the same name without the suffix.
 */
#include "tests/common/TestMain.h"
#include "tests/common/TemplateBuilders.h"
#include "host/domain/ColorStandardsLibrary.h"
#include "host/domain/DecodeError.h"
#include "host/domain/GlobalDirEntry.h"
#include "host/domain/Header.h"
#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/ObjectCodec.h"
#include "host/domain/ObjectId.h"
#include "host/domain/Property.h"
#include "host/domain/PropertyLibrary.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/RGBValue.h"
#include "host/domain/StandardEncoding.h"
#include "host/domain/Tolerance.h"

#include <future>
#include <set>

using namespace vemi;
using PropertyFixtures::named;

namespace {

// Used in names, tag values and properties so that text with multibyte UTF-8 characters passes
// through many text fields.
const std::string kUtf8Text = "Größe ✓";
const std::vector<unsigned char> kImageBytes = {0x89, 'P', 'N', 'G', 0x00, 0xFF, 0x00, 0x0A, 0xFF, 0x7F};

// The name also goes into the filename, so images built with different names encode differently.
std::shared_ptr<SchematicImage> makeImage(const std::string& name)
{
    auto image = named<SchematicImage>(name);
    image->setOriginalFilename("/home/qc/" + name + ".png");
    image->setFormat("png");
    image->setImageData(kImageBytes);
    return image;
}

// Description, default and allowed values are all non-empty and hold non-ASCII text, so a dropped
// field shows up in the bytes.
std::shared_ptr<TagDefinition> makeTagDefinition()
{
    auto definition = named<TagDefinition>(kUtf8Text);
    definition->setDescription("Teilegröße");
    definition->setDefaultValue("groß");
    definition->setAllowedValues({"klein", "groß", "✓"});
    return definition;
}

// The single tag value is built from the same definition the object carries.
void addTags(NamedObject& object)
{
    const auto definition = makeTagDefinition();
    object.setTagDefinitions({definition});
    object.setTagValues({TagValue::forDefinition(*definition, kUtf8Text)});
}

// The same LabValue and AppearanceValues instances are listed twice, so the bytes also cover an
// object reached through more than one pointer.
std::shared_ptr<Standard> makeStandard(const std::string& name)
{
    auto lab = std::make_shared<LabValue>(52.25, -3.5, 17.0);
    lab->setColorimetricCondition("D50/2");
    auto appearance = std::make_shared<AppearanceValues>();
    appearance->setColorValues({lab, lab});
    auto standard = named<Standard>(name);
    standard->setDisplayRGB(std::make_shared<RGBValue>(255, 128, 0));
    standard->setAppearanceValuesList({appearance, appearance});
    addTags(*standard);
    return standard;
}

// Holds one plain Tolerance with a method and one LabToleranceBase with a colorimetric condition,
// with the Lab one listed first.
std::shared_ptr<ToleranceSet> makeToleranceSet(const std::string& name)
{
    auto plain = named<Tolerance>("dE76 loose");
    plain->setMethod("dE76");
    plain->setLimit(2.5);
    auto lab = named<LabToleranceBase>("dE2000 tight");
    lab->setLimit(0.75);
    lab->setColorimetricCondition(std::make_shared<ColorimetricCondition>("D50", "2"));
    auto set = named<ToleranceSet>(name);
    set->setTolerances({lab, plain});
    return set;
}

// The position has a negative coordinate and the check point is skippable, so neither is at its
// default.
std::shared_ptr<CheckPoint> makeCheckPoint(const std::string& name)
{
    auto checkPoint = named<CheckPoint>(name);
    checkPoint->setPosition(std::make_shared<Position>(12, -3));
    checkPoint->setSize(std::make_shared<Size>(55, 40));
    checkPoint->setSchematicImage(makeImage(name));
    checkPoint->setSkippable(true);
    return checkPoint;
}

std::shared_ptr<QCJobTemplate> makeTemplate()
{
    auto jobTemplate = named<QCJobTemplate>("Door panel " + kUtf8Text);
    jobTemplate->setDescription("Front left door, outside");
    addTags(*jobTemplate);

    // Only this check point carries a standard and its own tag definitions; the others keep their
    // defaults for these fields.
    auto withStandard = makeCheckPoint("Handle");
    withStandard->setStandard(makeStandard("RAL 9010"));
    withStandard->setAutoStandard(false);
    withStandard->setTagDefinitions({makeTagDefinition()});
    // The list mixes plain check points with a couple holding two more, so a nested item has to
    // round-trip as well.
    jobTemplate->setCheckListItems(
        {withStandard, TemplateBuilders::couple("A", {makeCheckPoint("Mirror"), makeCheckPoint("Frame")}),
         makeCheckPoint("Sill")});
    jobTemplate->setStandards({makeStandard("RAL 9010"), makeStandard(kUtf8Text)});
    jobTemplate->setSharedToleranceSets({makeToleranceSet("Shared")});
    jobTemplate->setPrivateToleranceSets({makeToleranceSet("Private"), makeToleranceSet("Private 2")});
    auto configuration = named<MeasurementConfiguration>("M1 D50");
    configuration->setInstrumentModel("Spectro 45/0");
    configuration->setProperties({std::make_shared<Property>("aperture", "8 mm"),
                                  std::make_shared<Property>("Messbedingung", kUtf8Text)});
    jobTemplate->setMeasurementConfiguration(configuration);
    jobTemplate->setEnableRepeat(true);
    jobTemplate->setSchematicImage(makeImage("door"));
    return jobTemplate;
}

} // namespace

class tst_Domain : public QObject
{
    Q_OBJECT

private slots:
    void everyClassSurvivesRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        // Every field holds a value other than its default: a field written but not read changes the bytes.
        auto add = [](const std::shared_ptr<BaseObject>& object, const char* what = "") {
            // The row name is the type id plus an optional suffix, which keeps the two
            // TagDefinition rows apart.
            QTest::addRow("%s%s", object->objectTypeId().c_str(), what) << ObjectCodec::serialize(*object);
        };

        add(makeTemplate());
        // The template holds an object of every class below it.
        auto numberDefinition = makeTagDefinition();
        // Clearing the allowed values and switching to Number covers the other value kind and an
        // empty list.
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

        // The entry is not a named object, so its name is set through its header.
        auto globalEntry = std::make_shared<GlobalDirEntry>();
        globalEntry->header()->setName("Door panel");
        globalEntry->setEntryObjectId("entry");
        globalEntry->setEntryObjectType(Standard::typeId());
        globalEntry->setFolderId("folder");
        globalEntry->setDispatcherId("plant-2");
        add(globalEntry);
    }

    void everyClassSurvivesRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        // Decodes the bytes and encodes the result again; the check compares bytes, not objects.
        QCOMPARE(ObjectCodec::serialize(*ObjectCodec::deserialize(bytes)), bytes);
    }

    // The import writes standards through StandardEncoding: the bytes the objects themselves would store.
    void standardEncodingMatchesSerialize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QList<int>>("rgb");
        QTest::addColumn<QList<double>>("lab");

        // The first row has an empty description and a Lab component near zero; the others reach
        // past one byte in RGB, text length and Lab range.
        QTest::newRow("short texts, small numbers") << "Red" << "" << QList<int>{0, 23, 24}
                                                    << QList<double>{0, -0.5, 1e-9};
        QTest::newRow("texts outside ASCII, one longer than 255 bytes")
            << QString::fromStdString(kUtf8Text) << QString(300, QChar(0xe9)) << QList<int>{255, 256, 70000}
            << QList<double>{100, 127.25, -128};
        QTest::newRow("negative integers, integral Lab") << "Grey 2" << "Imported from grey.txt, sample 7"
                                                         << QList<int>{-1, -24, -25} << QList<double>{50, 0, 0};
    }

    void standardEncodingMatchesSerialize()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QList<int>, rgb);
        QFETCH(QList<double>, lab);

        // The Standard is built by hand with one appearance and one Lab value, the shape that
        // StandardEncoding::Values describes.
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

        // The texts the values point into, in the order of StandardEncoding::Values.
        const std::string texts[] = {standard->id(), name.toStdString(), description.toStdString(),
                                     display->id(),  appearance->id(),   value->id()};
        // Ids come from the constructed objects, because each object gets its own id when it is
        // created; the field order must match StandardEncoding::Values.
        const StandardEncoding::Values values{texts[0], texts[1], texts[2], texts[3], rgb[0], rgb[1], rgb[2],
                                              texts[4], texts[5], lab[0],   lab[1],   lab[2], "D50/2"};
        // Comparing hex strings makes a failure message show the differing bytes in readable form.
        QCOMPARE(StandardEncoding::encode(values).toHex(), ObjectCodec::serialize(*standard).toHex());
    }

    void malformedBytesThrow_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason"); // in the error's message; empty: any

        // Encodes a valid object to a CBOR map and inserts or replaces one key, so each row
        // differs from a valid encoding in a single field.
        auto withField = [](const BaseObject& object, const QString& key, const QCborValue& value) {
            QCborMap map = ObjectCodec::encode(object).toMap();
            map.insert(key, value);
            return map.toCborValue().toCbor();
        };
        // The default empty reason matches any message, since every string contains the empty
        // string.
        const auto row = [](const char* name, const QByteArray& bytes, const char* reason = "") {
            QTest::newRow(name) << bytes << QString::fromLatin1(reason);
        };
        const auto jobTemplate = makeTemplate();

        // The length is passed because the literal holds a zero byte, where the one-argument
        // constructor would stop.
        row("bytes that are not CBOR", QByteArray("\xff\xfe\x00 not cbor", 13));
        // A valid template with only its final byte removed, so the decoder has to notice
        // truncation at the very end.
        row("template missing its last byte", ObjectCodec::serialize(*jobTemplate).chopped(1));
        row("top level is not a map", QCborValue(42).toCbor());
        // Position is used only as a small valid object whose type key is overwritten.
        row("unknown type id", withField(Position(1, 2), "type", QStringLiteral("vemi.NoSuchType")));
        row("tag definition of an unknown value kind",
            withField(*makeTagDefinition(), "valueKind", QStringLiteral("colour")));
        // The entry is a well-formed object, but of a class that the check list field does not
        // accept.
        row("check list holding a standard",
            withField(*jobTemplate, "checkListItems", QCborArray{ObjectCodec::encode(*makeStandard("S"))}));
        row("name holding an integer", withField(*jobTemplate, "name", 12));
        row("image data holding text", withField(*makeImage("i"), "imageData", QStringLiteral("AAE=")));
        row("allowed values holding a number", withField(*makeTagDefinition(), "allowedValues", QCborArray{1}));
        row("image data holding a foreign tagged value",
            withField(*makeImage("i"), "imageData", QCborValue(QCborTag(0x51434A42), 0)));
        // The reason shows that the limit was kept before the stack or the memory was spent.
        row("arrays nested a thousand deep", QByteArray(1000, '\x81') + '\x00', "nested too deeply");
        row("arrays nested a million deep", QByteArray(1'000'000, '\x81') + '\x00', "nested too deeply");
        row("byte string declaring a gigabyte", QByteArray::fromHex("5b0000000040000000616263"),
            "longer than the data");
        row("text string declaring a gigabyte", QByteArray::fromHex("7b0000000040000000616263"),
            "longer than the data");
    }

    void malformedBytesThrow()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // Only DecodeError is caught; any other exception propagates out of the slot and fails the
        // test.
        try {
            ObjectCodec::deserialize(bytes);
            QFAIL("decoded");
        } catch (const DecodeError& error) {
            // The actual message is passed as the failure text so a mismatch shows what was
            // thrown.
            QVERIFY2(QString::fromUtf8(error.what()).contains(reason), error.what());
        }
    }

    void snapshotIsUnaffectedByLaterEdits()
    {
        auto jobTemplate = makeTemplate();
        // Taken before any edit, as the reference for what the snapshot must still hold.
        const QByteArray expected = ObjectCodec::serialize(*jobTemplate);
        const ObjectSnapshot snapshot = ObjectCodec::snapshot(*jobTemplate);
        // Edits reach a nested object, the image, as well as top-level fields, so a snapshot
        // sharing nested objects would also fail.
        jobTemplate->schematicImage()->setImageData({1, 2, 3});
        jobTemplate->setName("Edited after the snapshot");
        jobTemplate->setCheckListItems({});

        QCOMPARE(snapshot.toCbor(), expected);
    }

    // Random UUIDs in the store's text form, distinct also across threads that create objects at once.
    void newIdsAreDistinctRandomUuids()
    {
        // Four tasks make 20000 ids each, all running at once through std::launch::async.
        std::vector<std::future<std::vector<std::string>>> threads;
        for (int thread = 0; thread < 4; ++thread) {
            threads.push_back(std::async(std::launch::async, [] {
                std::vector<std::string> ids(20000);
                for (std::string& id : ids)
                    id = ObjectId::create();
                return ids;
            }));
        }
        std::set<std::string> distinct;
        for (auto& thread : threads) {
            for (const std::string& id : thread.get()) {
                const QUuid parsed = QUuid::fromString(QString::fromStdString(id));
                // An unparsable id yields a null UUID, which is not Random, so it fails here; the
                // text comparison also rejects braced or uppercase forms, because Qt writes
                // lowercase hex without braces.
                QVERIFY2(parsed.version() == QUuid::Random && parsed.variant() == QUuid::DCE
                             && parsed.toString(QUuid::WithoutBraces).toStdString() == id,
                         id.c_str());
                distinct.insert(id);
            }
        }
        // The set drops duplicates, so 4 × 20000 = 80000 entries remain only if every id is
        // distinct.
        QCOMPARE(distinct.size(), size_t(80000));
    }
};

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(tst_Domain)

#include "tst_domain.moc"
