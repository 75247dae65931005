/*
 * Lays out a job template's work instruction on any paged device, drawing in points. The
 * constructor gathers what the table shows into one Row per checkpoint, along with the decoded
 * schematic and one shared tolerance text, so painting only reads. paint draws the first page
 * through paintFirstPage and paintSchematic, then each table page through paintTablePage and
 * paintRow, with paintFooter on every page. rowsPerPage and pageCount split the rows the same way,
 * so the footers' totals match the pages drawn. writePdf sets up a PDF writer and hands it to
 * paint.
 */
#include "detail/WorkInstruction.h"

#include "checkpoints/CheckListRows.h"
#include "detail/CheckPointOverlay.h"
#include "detail/ConfigurationField.h"
#include "host/domain/CheckPoint.h"
#include "host/domain/LabValue.h"
#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/RGBValue.h"
#include "host/domain/SchematicImage.h"
#include "host/domain/Standard.h"
#include "host/domain/ToleranceSet.h"
#include "host/widgets/PickerDetails.h"
#include "host/widgets/UIHelper.h"

#include <QDate>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace vemi {

namespace {

// Points per inch: paint scales the painter by the device's logical dots per inch over this, so
// every length below is in points; at the PDF's 300 dpi the scale is 300 / 72, about 4.17.
constexpr qreal kPoint = 72.0; // the units drawn in: points
constexpr qreal kMargin = 36.0;
// Room for one table row; it holds the 40-point thumbnail drawn 3 points below the row's top.
constexpr qreal kRowHeight = 46.0;
constexpr qreal kHeadHeight = 20.0;
// Kept free at the bottom of every page for the footer; both rowsPerPage and the first page's
// schematic leave it out.
constexpr qreal kFooterHeight = 24.0;
constexpr qreal kThumbnail = 40.0;
// Width of the row rule; the last column gets what remains, 520 - 400 = 120 points. A4 less
// 36-point margins is 523 points wide, so the table fits.
constexpr qreal kTableWidth = 520.0;

// The table's columns: left edge and heading.
struct Column
{
    // Offset from the paint rectangle's left edge; paintRow passes widths that stop a few points
    // short of the next column.
    qreal left;
    const char* heading;
};
// Only marked for translation here; paintTablePage looks each heading up with tr when it draws it.
const Column kColumns[] = {{0, QT_TRANSLATE_NOOP("vemi::WorkInstruction", "No.")},
                           {30, QT_TRANSLATE_NOOP("vemi::WorkInstruction", "Name")},
                           {150, QT_TRANSLATE_NOOP("vemi::WorkInstruction", "Couple")},
                           {192, QT_TRANSLATE_NOOP("vemi::WorkInstruction", "Area")},
                           {240, QT_TRANSLATE_NOOP("vemi::WorkInstruction", "Standard")},
                           {400, QT_TRANSLATE_NOOP("vemi::WorkInstruction", "Tolerance")}};

// QImage guesses the format from the content; a missing picture or empty bytes give a null image,
// which the painting code treats as nothing to draw.
QImage decoded(const std::shared_ptr<SchematicImage>& image)
{
    if (!image || image->imageData().empty())
        return QImage();
    const auto& bytes = image->imageData();
    return QImage::fromData(bytes.data(), int(bytes.size()));
}

// Sizes in the units drawn in (points): a point size would be scaled twice.
QFont font(int points, bool bold = false)
{
    QFont chosen;
    chosen.setPixelSize(points);
    chosen.setBold(bold);
    return chosen;
}

// Two lines: the Lab values with two decimals, such as "L* 42.43  a* 51.05  b* 28.62", then the
// condition they were measured under; without Lab values, one translated line.
QString labText(const Standard& standard)
{
    const auto lab = standard.labValue();
    if (!lab)
        return WorkInstruction::tr("No Lab values");
    return QStringLiteral("L* %1  a* %2  b* %3\n%4")
        .arg(lab->L(), 0, 'f', 2)
        .arg(lab->a(), 0, 'f', 2)
        .arg(lab->b(), 0, 'f', 2)
        .arg(QString::fromStdString(lab->colorimetricCondition()));
}

// The person who exports: the PDF's author.
QString author()
{
    // USERNAME is read only when USER is unset; the editor's translated name is used when the
    // result is empty.
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    return user.isEmpty() ? WorkInstruction::tr("QC Job Template Editor") : user;
}

// Title and author as the PDF's document metadata.
QByteArray xmpMetadata(const QString& title, const QString& author)
{
    // Title and author are HTML-escaped, so characters such as & or < in a template name cannot
    // break the XML packet.
    return QStringLiteral(
               "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
               "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
               "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
               "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>"
               "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>"
               "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>")
        .arg(title.toHtmlEscaped(), author.toHtmlEscaped())
        .toUtf8();
}

} // namespace

struct WorkInstruction::Row
{
    int number;
    QString name;
    QString letter;
    QImage area;
    // Null when the checkpoint has no standard; paintRow then shows wording chosen by autoStandard
    // instead.
    std::shared_ptr<Standard> standard;
    bool autoStandard;
};

WorkInstruction::WorkInstruction(const QCJobTemplate& jobTemplate)
    : m_template(jobTemplate)
    , m_schematic(decoded(jobTemplate.schematicImage()))
{
    // Only the first shared set is shown, and only the first two lines of its description, which
    // the tolerance column centres in every row.
    const auto sets = jobTemplate.sharedToleranceSets();
    m_tolerance = sets.empty() || !sets.front()
        ? tr("None")
        : PickerDetails::describe(sets.front()).section(QLatin1Char('\n'), 0, 1);
    // Maps a checkpoint index to its couple letter: a coupled shape with number 4, 2 members and
    // letter B fills indices 4 and 5 with B; an uncoupled shape leaves its indices empty.
    std::vector<QString> letters;
    for (const CheckListRows::Shape& shape : CheckListRows::shapesOf(jobTemplate)) {
        letters.resize(size_t(shape.number + shape.members));
        for (int member = 0; member < shape.members; ++member)
            letters[size_t(shape.number + member)] = shape.coupled ? shape.letter : QString();
    }
    CheckListRows::forEachCheckPoint(jobTemplate, [this, &letters](const CheckPoint& checkPoint, int cpIndex, int) {
        // An index beyond the letters gathered gets no letter instead of reading past the vector.
        const QString letter = size_t(cpIndex) < letters.size() ? letters[size_t(cpIndex)] : QString();
        m_rows.push_back({cpIndex + 1, QString::fromStdString(checkPoint.name()), letter, areaPicture(checkPoint),
                          checkPoint.standard(), checkPoint.autoStandard()});
    });
}

// Defined here, where Row is complete, since std::vector<Row> needs the full type to destroy its
// elements.
WorkInstruction::~WorkInstruction() = default;

// The part of the decoded schematic where the area lies, which costs nothing
// to cut; the stored cut-out where the area lies outside it.
QImage WorkInstruction::areaPicture(const CheckPoint& checkPoint) const
{
    // Cutting from the schematic already decoded avoids decoding each checkpoint's own picture; an
    // empty area, or one reaching outside the schematic, falls back to the stored cut-out.
    const QRect area = CheckListRows::areaOf(checkPoint);
    if (!area.isEmpty() && m_schematic.rect().contains(area))
        return m_schematic.copy(area);
    return decoded(checkPoint.schematicImage());
}

QPageSize WorkInstruction::localPageSize()
{
    // Only the US imperial system gets Letter; the UK imperial system, like metric, gets A4.
    return QPageSize(QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4);
}

int WorkInstruction::rowsPerPage(const QRectF& page) const
{
    // Example: A4 less 36-point margins leaves 770 points of height, and (770 - 20 - 24) / 46 =
    // 15.8, so 15 rows.
    return std::max(1, int((page.height() - kHeadHeight - kFooterHeight) / kRowHeight));
}

int WorkInstruction::pageCount(const QPagedPaintDevice& device) const
{
    const int perPage = rowsPerPage(device.pageLayout().paintRectPoints());
    // One first page plus the table pages, rounded up: 31 rows at 15 a page give 1 + (31 + 14) /
    // 15 = 4 pages; with no rows only the first page is drawn.
    return 1 + (int(m_rows.size()) + perPage - 1) / perPage;
}

bool WorkInstruction::paint(QPagedPaintDevice* device) const
{
    // Only the paint rectangle's size matters, since the painter draws relative to its corner.
    const QRectF page(QPointF(), device->pageLayout().paintRectPoints().size());
    const int pages = pageCount(*device);
    const int perPage = rowsPerPage(page);
    QPainter painter;
    if (!painter.begin(device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(device->logicalDpiX() / kPoint, device->logicalDpiY() / kPoint);
    paintFirstPage(&painter, page);
    paintFooter(&painter, page, 1, pages);
    // Table page n shows rows from (n - 2) * perPage; the last gets only the rest, so 31 rows at
    // 15 a page put row index 30 alone on page 4.
    for (int number = 2; number <= pages; ++number) {
        device->newPage();
        const int first = (number - 2) * perPage;
        paintTablePage(&painter, page, first, std::min(perPage, int(m_rows.size()) - first));
        paintFooter(&painter, page, number, pages);
    }
    // end's result is passed on, so a device that fails to finish also yields false.
    return painter.end();
}

void WorkInstruction::paintFirstPage(QPainter* painter, const QRectF& page) const
{
    qreal top = 0;
    // Draws word-wrapped text from the current top and moves top down by the height used plus 6
    // points, so each call stacks below the previous one.
    const auto line = [&](const QString& text, const QFont& chosen) {
        painter->setFont(chosen);
        const QRectF room(0, top, page.width(), page.height());
        const QRectF used = painter->boundingRect(room, Qt::TextWordWrap, text);
        painter->drawText(room, Qt::TextWordWrap, text);
        top += used.height() + 6;
    };
    line(QString::fromStdString(m_template.name()), font(18, true));
    if (!m_template.description().empty())
        line(QString::fromStdString(m_template.description()), font(10));
    const auto configuration = m_template.measurementConfiguration();
    line(configuration
             ? tr("Measurement configuration: %1\n%2")
                   .arg(QString::fromStdString(configuration->name()), ConfigurationField::detailsOf(*configuration))
             : tr("No measurement configuration"),
         font(10));
    line(tr("Date: %1").arg(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)), font(10));
    // The schematic gets the rest of the page, from 6 points below the last text down to the
    // footer band.
    paintSchematic(painter, QRectF(0, top + 6, page.width(), page.height() - top - 6 - kFooterHeight));
}

// The picture with the marks of the editor's overlay, as large as the room allows.
void WorkInstruction::paintSchematic(QPainter* painter, const QRectF& room) const
{
    if (m_schematic.isNull())
        return;
    // Largest size of the picture's aspect ratio that fits the room, at its top-left: a 1000 x 500
    // picture in a 523 x 500 room becomes 523 x 261.5.
    const QRectF target(room.topLeft(), QSizeF(m_schematic.size()).scaled(room.size(), Qt::KeepAspectRatio));
    painter->drawImage(target, m_schematic);
    // The marks alone in a scene, drawn over the picture as the editor draws them.
    QGraphicsScene scene;
    // Scene coordinates are the picture's pixels, the space areaOf returns, so render maps marks
    // and picture by one scale.
    scene.setSceneRect(m_schematic.rect());
    CheckPointOverlay overlay(&scene);
    // The overlay is filled between begin and finish; only checkpoints with a non-empty area get a
    // mark.
    overlay.begin();
    CheckListRows::forEachCheckPoint(m_template, [&overlay](const CheckPoint& checkPoint, int cpIndex, int ordinal) {
        const QRect area = CheckListRows::areaOf(checkPoint);
        if (!area.isEmpty())
            overlay.add(cpIndex, ordinal, area);
    });
    overlay.finish();
    scene.render(painter, target, m_schematic.rect());
}

void WorkInstruction::paintTablePage(QPainter* painter, const QRectF& page, int first, int count) const
{
    painter->setFont(font(9, true));
    for (const Column& column : kColumns)
        painter->drawText(QRectF(column.left, 0, page.width(), kHeadHeight), Qt::AlignVCenter, tr(column.heading));
    painter->drawLine(QLineF(0, kHeadHeight, page.width(), kHeadHeight));
    painter->setFont(font(9));
    // Row i starts below the heading band: the third row's top is 20 + 2 * 46 = 112.
    for (int i = 0; i < count; ++i)
        paintRow(painter, m_rows[size_t(first + i)], kHeadHeight + i * kRowHeight);
}

// Each text on one line, cut at its column's edge: a long name cannot push
// into the next column, and single lines are drawn without a text layout.
void WorkInstruction::paintRow(QPainter* painter, const Row& row, qreal top) const
{
    const QFontMetricsF metrics(painter->font());
    // Centres a block of lines vertically in the row: the block starts half the spare height below
    // the row's top, and line n's baseline lies an ascent plus n line spacings into it.
    const auto text = [&](int column, int line, int lines, const QString& shown, qreal width) {
        const qreal height = lines * metrics.lineSpacing();
        const qreal y = top + (kRowHeight - height) / 2 + metrics.ascent() + line * metrics.lineSpacing();
        painter->drawText(QPointF(kColumns[column].left, y), metrics.elidedText(shown, Qt::ElideRight, width));
    };
    // Widths stop short of the next column: 28 of 30, 116 of 120, 40 of 42.
    text(0, 0, 1, QString::number(row.number), 28);
    text(1, 0, 1, row.name, 116);
    text(2, 0, 1, row.letter, 40);
    if (!row.area.isNull())
        painter->drawImage(QRectF(kColumns[3].left, top + 3, kThumbnail, kThumbnail), row.area);
    if (row.standard) {
        if (const auto rgb = row.standard->displayRGB())
            painter->fillRect(QRectF(kColumns[4].left, top + 8, 12, 12), UIHelper::toColor(*rgb));
        // Name and labText's two lines, from 3 points below the row's top, indented 16 points past
        // the swatch and cut at 140 points so they end before the Tolerance column at 400.
        const QStringList lines = (QString::fromStdString(row.standard->name()) + QLatin1Char('\n')
                                   + labText(*row.standard)).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i)
            painter->drawText(QPointF(kColumns[4].left + 16, top + 3 + metrics.ascent() + i * metrics.lineSpacing()),
                              metrics.elidedText(lines[i], Qt::ElideRight, 140));
    } else {
        text(4, 0, 1, row.autoStandard ? tr("Chosen at measuring") : tr("None"), 156);
    }
    const QStringList tolerance = m_tolerance.split(QLatin1Char('\n'));
    for (int i = 0; i < tolerance.size(); ++i)
        text(5, i, int(tolerance.size()), tolerance[i], kTableWidth - kColumns[5].left);
    // Grey rule at the row's bottom; the pen returns to black so the next row's text is not grey.
    painter->setPen(QColor(200, 200, 200));
    painter->drawLine(QLineF(0, top + kRowHeight, kTableWidth, top + kRowHeight));
    painter->setPen(Qt::black);
}

void WorkInstruction::paintFooter(QPainter* painter, const QRectF& page, int number, int pages) const
{
    painter->setFont(font(8));
    // Bottom 16 points of the footer band, shared by the left-aligned name and the centred page
    // number.
    const QRectF footer(0, page.height() - kFooterHeight + 8, page.width(), kFooterHeight - 8);
    painter->drawText(footer, Qt::AlignLeft | Qt::AlignBottom, QString::fromStdString(m_template.name()));
    painter->drawText(footer, Qt::AlignHCenter | Qt::AlignBottom, tr("Page %1 of %2").arg(number).arg(pages));
}

bool WorkInstruction::writePdf(const QString& path, QString* error) const
{
    QPdfWriter writer(path);
    writer.setPageSize(localPageSize());
    writer.setPageMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point);
    // paint then scales by 300 / 72, so drawing stays in points while images are rendered at this
    // resolution.
    writer.setResolution(300);
    writer.setTitle(QString::fromStdString(m_template.name()));
    writer.setCreator(tr("QC Job Template Editor"));
    writer.setDocumentXmpMetadata(xmpMetadata(QString::fromStdString(m_template.name()), author()));
    if (paint(&writer))
        return true;
    *error = tr("Could not write the PDF file \"%1\".").arg(path);
    return false;
}

} // namespace vemi
