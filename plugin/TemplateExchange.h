#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QWidget;

namespace vemi {

class DirEntryBrowserWidget;
class MarloModel;
class QCJobTemplate;

// File › "Export Template…" and "Import Template…": the shown template to a
// job template file and a file back into a folder of the store as a new
// template (see TemplateFile). Files are written and read off the GUI thread,
// the store is written through its command; what fails is said in a message
// box and changes nothing.
class TemplateExchange : public QObject
{
    Q_OBJECT

public:
    // The template shown in the editor, with every pending edit put into it
    // when commitEdits is set; null when none is shown.
    using ShownTemplate = std::function<std::shared_ptr<QCJobTemplate>(bool commitEdits)>;
    // browser and window must outlive this object.
    TemplateExchange(MarloModel& store, DirEntryBrowserWidget* browser, ShownTemplate shown, QWidget* window);

    QAction* exportAction() const { return m_exportAction; }
    QAction* importAction() const { return m_importAction; }

    // Asks for a file: (parent, title, suggested path, name filter) -> path,
    // empty when cancelled. File dialogs by default; tests give their own.
    using FileChooser = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    void setSaveFileChooser(FileChooser chooser) { m_chooseSaveFile = std::move(chooser); }
    void setOpenFileChooser(FileChooser chooser) { m_chooseOpenFile = std::move(chooser); }
    // Asks for the folder to file an import in: folder names from the top
    // level down (empty: the top level), nothing when cancelled. The store's
    // folder picker by default.
    using FolderChooser = std::function<std::optional<QStringList>(QWidget*)>;
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    // Enables export while a template is shown.
    void updateActions();

signals:
    void sgStatusMessage(const QString& message);
    // An export or import has finished, well or not.
    void sgFinished();

private:
    void exportTemplate();
    void importTemplate();
    std::optional<QStringList> chooseFolder() const;
    void store(const std::shared_ptr<QCJobTemplate>& jobTemplate, const QString& fileName,
               const QStringList& folderPath);
    void showImported(const std::string& id);
    void fail(const QString& title, const QString& message);
    void setRunning(bool running);

    MarloModel& m_store;
    DirEntryBrowserWidget* m_browser;
    ShownTemplate m_shown;
    QWidget* m_window;
    QAction* m_exportAction; // child
    QAction* m_importAction; // child
    FileChooser m_chooseSaveFile;
    FileChooser m_chooseOpenFile;
    FolderChooser m_chooseFolder;
    bool m_running = false;
};

} // namespace vemi
