#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QWidget;

namespace vemi {

class QCJobTemplate;

// File › "Print…" and "Export PDF…": the shown template's work instruction
// (WorkInstruction), on a printer or in a PDF file the user names. Both act
// on the template as the editor shows it, saved or not.
class WorkInstructionActions : public QObject
{
    Q_OBJECT

public:
    using ShownTemplate = std::function<std::shared_ptr<QCJobTemplate>()>;
    // (parent, suggested path) → the chosen path; empty when cancelled.
    using FileChooser = std::function<QString(QWidget*, const QString&)>;

    WorkInstructionActions(ShownTemplate shown, QWidget* dialogParent);

    QAction* printAction() const { return m_print; }
    QAction* exportPdfAction() const { return m_exportPdf; }
    // The save dialog by default; tests give their own.
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

signals:
    void sgStatusMessage(const QString& message);

private:
    // The template shown; says so in the status bar when there is none.
    std::shared_ptr<QCJobTemplate> shown();
    void exportPdf();
    void print();

    ShownTemplate m_shown;
    QWidget* m_dialogParent;
    QAction* m_print;
    QAction* m_exportPdf;
    FileChooser m_chooseFile;
};

} // namespace vemi
