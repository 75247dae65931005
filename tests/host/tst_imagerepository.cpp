/*
 * Checks the icons the ImageRepository singleton draws for object types. One test renders each
 * registered type id, plus an unknown id and an empty one, and requires at least one fully opaque
 * pixel. The other compares the rendered images of pairs of types to see whether they share a
 * drawing. Both tests render through imageOf at 16×16 in one pixel format, so images compare pixel
 * for pixel.
 */
#include "tests/common/TestMain.h"

#include "host/domain/ObjectRegistry.h"
#include "host/domain/Standard.h"
#include "host/domain/Tolerance.h"
#include "host/widgets/ImageRepository.h"

using vemi::ImageRepository;

class tst_ImageRepository : public QObject
{
    Q_OBJECT

private slots:
    void everyTypeHasAnIcon_data();
    void everyTypeHasAnIcon();
    void typesShareOrOwnTheirDrawing_data();
    void typesShareOrOwnTheirDrawing();
};

namespace {

QImage imageOf(const QIcon& icon)
{
    // Converting to one format makes QImage equality depend on the pixels alone, not on how the
    // pixmap happened to store them.
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

void tst_ImageRepository::everyTypeHasAnIcon_data()
{
    QTest::addColumn<QString>("typeId");
    QTest::addColumn<int>("brightness");

    // Rows come from the registry, so a newly registered type is covered without editing this
    // list. Each type gets one row for brightness 0 and one for brightness 1.
    for (const std::string& typeId : vemi::ObjectRegistry::typeIds()) {
        QTest::addRow("%s on a light background", typeId.c_str()) << QString::fromStdString(typeId) << 0;
        QTest::addRow("%s on a dark background", typeId.c_str()) << QString::fromStdString(typeId) << 1;
    }
    // The fallback must also draw something, both for an id the registry lacks and for an empty
    // id.
    QTest::newRow("unknown type") << "vemi.NoSuchType" << 0;
    QTest::newRow("empty type id") << "" << 1;
}

void tst_ImageRepository::everyTypeHasAnIcon()
{
    QFETCH(QString, typeId);
    QFETCH(int, brightness);
    const QImage image = imageOf(ImageRepository::instance().iconForType(typeId.toStdString(), brightness));
    // A drawing, not a transparent square: some pixel is opaque.
    bool anyOpaque = false;
    // Stops at the first opaque pixel; a 16×16 image needs at most 256 reads.
    for (int y = 0; y < image.height() && !anyOpaque; ++y)
        for (int x = 0; x < image.width() && !anyOpaque; ++x)
            anyOpaque = qAlpha(image.pixel(x, y)) == 255;
    QVERIFY(anyOpaque);
}

void tst_ImageRepository::typesShareOrOwnTheirDrawing_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");

    QTest::newRow("a Lab tolerance looks like a tolerance") << "vemi.LabToleranceBase" << "vemi.Tolerance" << true;
    QTest::newRow("a tag value looks like its definition") << "vemi.TagValue" << "vemi.TagDefinition" << true;
    // Ties the fallback drawing to the one given for vemi.Position: the two images must be
    // identical.
    QTest::newRow("an unknown type looks generic") << "vemi.NoSuchType" << "vemi.Position" << true;
    QTest::newRow("a tolerance differs from its set") << "vemi.Tolerance" << "vemi.ToleranceSet" << false;
    QTest::newRow("a standard differs from the generic icon") << "vemi.Standard" << "vemi.NoSuchType" << false;
    QTest::newRow("a template differs from a standard") << "vemi.QCJobTemplate" << "vemi.Standard" << false;
}

void tst_ImageRepository::typesShareOrOwnTheirDrawing()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);
    const ImageRepository& images = ImageRepository::instance();
    // QImage equality compares size, format and every pixel, so true means the two drawings are
    // identical.
    QCOMPARE(imageOf(images.iconForType(first.toStdString())) == imageOf(images.iconForType(second.toStdString())),
             same);
}

QC_TEST_MAIN(tst_ImageRepository)
#include "tst_imagerepository.moc"
