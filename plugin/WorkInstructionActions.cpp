/*
 * Prints the shown template's work instruction or writes it to a PDF file, both synchronously on
 * the GUI thread under a wait cursor. Both actions first go through shown(), which puts a status
 * message up and stops when no template is shown. The PDF export suggests a file named after the
 * template in the folder last written to, and stores that folder in QSettings.
 */
#include "plugin/WorkInstructionActions.h"

#include "detail/WorkInstruction.h"
#include "host/domain/QCJobTemplate.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSettings>

namespace vemi {

namespace {

// Where the last work instruction was written, so that the next one goes there too.
const char* const kPdfFolderKey = "pellam/lastWorkInstructionFolder";

// The default file chooser, replaceable with setFileChooser.
QString chooseSaveFile(QWidget* parent, const QString& suggested)
{
    return QFileDialog::getSaveFileName(parent, WorkInstructionActions::tr("Export PDF"), suggested,
                                        WorkInstructionActions::tr("PDF files (*.pdf)"));
}

// A file name from the template's name, without the characters file systems refuse.
QString fileNameFor(const QCJobTemplate& jobTemplate)
{
    QString name = QString::fromStdString(jobTemplate.name());
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    // Falls back to the translated default when the name is empty or only blanks: "  " gives "Work
    // instruction.pdf", while "Bolt/Nut" gives "Bolt_Nut.pdf".
    return (name.trimmed().isEmpty() ? WorkInstructionActions::tr("Work instruction") : name) + QStringLiteral(".pdf");
}

} // namespace

WorkInstructionActions::WorkInstructionActions(ShownTemplate shown, QWidget* dialogParent)
    : QObject(dialogParent)
    , m_shown(std::move(shown))
    , m_dialogParent(dialogParent)
    , m_print(new QAction(tr("&Print…"), this))
    , m_exportPdf(new QAction(tr("Export &PDF…"), this))
    , m_chooseFile(chooseSaveFile)
{
    m_print->setObjectName(QStringLiteral("printAction"));
    m_print->setShortcut(QKeySequence::Print);
    m_exportPdf->setObjectName(QStringLiteral("exportPdfAction"));
    connect(m_print, &QAction::triggered, this, &WorkInstructionActions::print);
    connect(m_exportPdf, &QAction::triggered, this, &WorkInstructionActions::exportPdf);
}

std::shared_ptr<QCJobTemplate> WorkInstructionActions::shown()
{
    // The ShownTemplate callback is asked anew on each trigger, so the actions never hold on to a
    // template.
    auto jobTemplate = m_shown();
    if (!jobTemplate)
        emit sgStatusMessage(tr("Choose a job template first."));
    return jobTemplate;
}

void WorkInstructionActions::exportPdf()
{
    const auto jobTemplate = shown();
    if (!jobTemplate)
        return;
    QSettings settings;
    const QString folder = settings.value(kPdfFolderKey, QDir::homePath()).toString();
    // QDir::filePath joins the remembered folder and the suggested name, e.g. "/home/u/docs" and
    // "Pump.pdf" give "/home/u/docs/Pump.pdf".
    const QString path = m_chooseFile(m_dialogParent, QDir(folder).filePath(fileNameFor(*jobTemplate)));
    if (path.isEmpty())
        return;
    // The folder is remembered before the write, so it is kept even if the PDF cannot be written.
    settings.setValue(kPdfFolderKey, QFileInfo(path).absolutePath());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    // Renders and writes on the GUI thread, so the window does not respond until this returns.
    const bool written = WorkInstruction(*jobTemplate).writePdf(path, &error);
    // The cursor is restored before any message box appears, so the box is not shown under a wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!written) {
        QMessageBox::warning(m_dialogParent, tr("Export PDF"), error);
        return;
    }
    emit sgStatusMessage(tr("Exported the work instruction of \"%1\" to %2")
                             .arg(QString::fromStdString(jobTemplate->name()), QDir::toNativeSeparators(path)));
}

void WorkInstructionActions::print()
{
    const auto jobTemplate = shown();
    if (!jobTemplate)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // The page size and document name are set before the dialog opens, so they are its starting
    // values and the user may still change them.
    printer.setPageSize(WorkInstruction::localPageSize());
    printer.setDocName(QString::fromStdString(jobTemplate->name()));
    QPrintDialog dialog(&printer, m_dialogParent);
    // Cancelling the dialog returns without painting or showing a message.
    if (dialog.exec() != QDialog::Accepted)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool printed = WorkInstruction(*jobTemplate).paint(&printer);
    QApplication::restoreOverrideCursor();
    if (!printed)
        QMessageBox::warning(m_dialogParent, tr("Print"), tr("The printer could not be used."));
}

} // namespace vemi
