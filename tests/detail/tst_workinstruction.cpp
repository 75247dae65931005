/*
 * Writes a work instruction PDF from a template and reads it back with the external pdfinfo,
 * pdftotext and pdftoppm tools, each run through run(). withCheckPoints() replaces the full
 * template's check list with numbered checkpoints, enough to carry the table over several pages.
 * The PDF and the rendered page image go into a temporary folder that lives as long as the test
 * object. A tool that fails or times out yields an empty string, so the checks that follow fail
 * with that text instead of crashing.
 */
#include "tests/common/TemplateBuilders.h"
#include "tests/common/TestMain.h"
#include "tests/detail/FullTemplate.h"

#include "detail/WorkInstruction.h"
#include "host/domain/CheckPoint.h"

#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vemi;

namespace {

// What one of the PDF tools prints; empty when it failed.
QString run(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // The limit is 20 s; a timeout or a non-zero exit code both give the empty string.
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

std::shared_ptr<QCJobTemplate> withCheckPoints(int count)
{
    auto jobTemplate = fullTemplate();
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("Spot%1").arg(i, 3, 10, QLatin1Char('0'));
    // checkList takes the names as one string joined by ", ".
    jobTemplate->setCheckListItems(TemplateBuilders::checkList(names.join(QStringLiteral(", "))));
    return jobTemplate;
}

} // namespace

// The work instruction as operators get it: read back with the PDF tools.
class tst_WorkInstruction : public QObject
{
    Q_OBJECT

private slots:
    void pdfHoldsEveryCheckPointAndThePicture_data()
    {
        QTest::addColumn<int>("checkPoints"); // 0: the full template's own four
        QTest::addColumn<int>("pages");
        // A pages value of 0 means "at least five", which the check below applies to the
        // 200-checkpoint row.
        QTest::newRow("a couple among four checkpoints: the picture and one table page") << 0 << 2;
        QTest::newRow("200 checkpoints: the table goes on over several pages") << 200 << 0;
    }
    void pdfHoldsEveryCheckPointAndThePicture()
    {
        QFETCH(int, checkPoints);
        QFETCH(int, pages);
        const auto jobTemplate = checkPoints ? withCheckPoints(checkPoints) : fullTemplate();
        // The first checkpoint gets the template's first standard, so the table has a standard to
        // print for it.
        std::dynamic_pointer_cast<CheckPoint>(jobTemplate->checkListItems()[0])
            ->setStandard(jobTemplate->standards()[0]);
        const QString pdf = m_folder.filePath(QStringLiteral("instruction.pdf"));
        QString error;
        QVERIFY2(WorkInstruction(*jobTemplate).writePdf(pdf, &error), qPrintable(error));

        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        // Takes the text after "Pages:", trims it, keeps its first line and converts it: "Pages:
        // 2\nEncrypted: no" gives 2. Empty output from pdfinfo gives 0, which fails the check.
        const int written
            = info.section(QStringLiteral("Pages:"), 1).trimmed().section(QLatin1Char('\n'), 0, 0).toInt();
        QVERIFY2(pages ? written == pages : written >= 5, qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title: +Door Panel Trim"))), qPrintable(info));
        // "-layout" keeps columns in place, and "-" sends the text to standard output, which run()
        // returns.
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        for (const char* expected : {"Door Panel Trim", "Left door", "Sphere D65", "Page 1 of"})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
        // The numbered names are only checked in the row that created them; the full template's
        // own names are checked below.
        for (int i = 0; i < (checkPoints ? checkPoints : 0); ++i)
            QVERIFY2(text.contains(QStringLiteral("Spot%1").arg(i, 3, 10, QLatin1Char('0'))),
                     qPrintable(QString::number(i)));
        if (!checkPoints) {
            for (const char* name : {"Handle", "Pocket", "Hinge", "Latch", "Grey", "L* 50.00", "D65/10", "dE2000"})
                QVERIFY2(text.contains(QLatin1String(name)), name);
        }
        QVERIFY2(pictureShownOnFirstPage(pdf), "the first page shows no picture");
    }

    void unwritableFileIsReported()
    {
        QString error;
        // The folder does not exist, so the write must fail, and the error must name the path it
        // tried.
        const QString pdf = m_folder.filePath(QStringLiteral("no such folder/instruction.pdf"));
        QVERIFY(!WorkInstruction(*fullTemplate()).writePdf(pdf, &error));
        QVERIFY2(error.contains(pdf), qPrintable(error));
    }

private:
    // The light grey picture fills a good part of the first page, below the heading.
    bool pictureShownOnFirstPage(const QString& pdf)
    {
        const QString prefix = m_folder.filePath(QStringLiteral("page"));
        // Renders only page 1 at 30 dpi to prefix.png; -singlefile stops a page number being
        // appended to the name.
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
             prefix});
        const QImage page(prefix + QStringLiteral(".png"));
        int grey = 0;
        // Scanning starts a third of the way down, so the heading above the picture is not
        // counted.
        for (int y = page.height() / 3; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x)
                grey += qAbs(qGray(page.pixel(x, y)) - qGray(QColor(Qt::lightGray).rgb())) < 8 ? 1 : 0;
        }
        // A missing image is null with height 0, so it counts nothing and returns false. Otherwise
        // more than a tenth of the whole page must match: for a 248×351 image that is over 8704
        // pixels.
        return !page.isNull() && grey > page.width() * page.height() / 10;
    }

    QTemporaryDir m_folder;
};

QC_TEST_MAIN(tst_WorkInstruction)
#include "tst_workinstruction.moc"
