#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QPageSize>
#include <QString>

#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace vemi {

class CheckPoint;
class QCJobTemplate;

// A template's work instruction, for operators at the instrument: on the
// first page the template's name, description, measurement configuration
// and the date, and the schematic with its numbered marks as the editor
// draws them; then the checkpoints in check-list order (number, name, couple
// letter, the area's cut-out, the standard with its colour, Lab values and
// condition, the tolerance), as many pages as they need, each with the
// table's head and "Page 2 of 5". Drawn in points on any paged device: a PDF
// file or a printer.
class WorkInstruction
{
    Q_DECLARE_TR_FUNCTIONS(WorkInstruction)

public:
    explicit WorkInstruction(const QCJobTemplate& jobTemplate);
    ~WorkInstruction();

    // A4, or Letter where the user's locale measures in inches.
    static QPageSize localPageSize();
    int pageCount(const QPagedPaintDevice& device) const;
    // Draws every page; the device's page size is set already. False when
    // the device cannot be drawn on (a file that cannot be written).
    bool paint(QPagedPaintDevice* device) const;
    // Writes the instruction to a PDF file at path; false, with *error saying
    // why, when it cannot be written.
    bool writePdf(const QString& path, QString* error) const;

private:
    struct Row;

    QImage areaPicture(const CheckPoint& checkPoint) const;
    void paintFirstPage(QPainter* painter, const QRectF& page) const;
    void paintSchematic(QPainter* painter, const QRectF& room) const;
    void paintTablePage(QPainter* painter, const QRectF& page, int first, int count) const;
    void paintRow(QPainter* painter, const Row& row, qreal top) const;
    void paintFooter(QPainter* painter, const QRectF& page, int number, int pages) const;
    int rowsPerPage(const QRectF& page) const;

    const QCJobTemplate& m_template;
    QImage m_schematic;
    QString m_tolerance; // the template's default tolerance, the same on every row
    std::vector<Row> m_rows;
};

} // namespace vemi
