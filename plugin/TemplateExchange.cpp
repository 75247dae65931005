/*
 * Lets the user write the shown job template to a file and read such a file back into a chosen
 * folder of the store as a new template. An export commits pending edits, takes a snapshot and
 * writes it on a pool thread. An import asks for a file and a folder, reads the file on a pool
 * thread, sends the store's import command, then reloads the browser tree and shows the new entry.
 * m_running is set before work starts and cleared when it ends, and while set both actions are
 * disabled. Once started, every export or import ends with sgFinished, whether it succeeded or
 * failed.
 */
#include "plugin/TemplateExchange.h"

#include "host/domain/DirEntry.h"
#include "host/domain/ObjectCodec.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/TemplateFile.h"
#include "host/store/AddObjectSet.h"
#include "host/store/AddObjectSetResponse.h"
#include "host/store/CommandSender.h"
#include "host/store/ErrorInfo.h"
#include "host/store/TemplateImport.h"
#include "host/widgets/DirEntryBrowserWidget.h"
#include "host/widgets/DirEntryTreeModel.h"
#include "host/widgets/TreePickerDialog.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QTreeView>
#include <QtConcurrent>

namespace vemi {

namespace {

const QString kFolderKey = QStringLiteral("pellam/lastTemplateFileFolder");

// The name filter for both file dialogs: template files by their suffix first, then any file.
QString filter()
{
    return TemplateExchange::tr("Job template files (*.%1);;All files (*)").arg(QLatin1String(TemplateFile::kSuffix));
}

// Runs work on a pool thread and then done with its result on the GUI thread, while context lives.
template <class Result>
void runOffThread(QObject* context, std::function<Result()> work, std::function<void(const Result&)> done)
{
    // The watcher is a child of context, so if context is destroyed first the watcher and its
    // connection go with it and done is never called.
    auto* watcher = new QFutureWatcher<Result>(context);
    // The connection is made before setFuture, so a quickly finished job still delivers finished.
    // Because context is the receiver, done runs on context's thread.
    QObject::connect(watcher, &QFutureWatcher<Result>::finished, context, [watcher, done] {
        watcher->deleteLater();
        done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

// What the import worker hands back: a template, or null with the reason in error.
struct ReadFile
{
    std::shared_ptr<QCJobTemplate> jobTemplate;
    QString error;
};

} // namespace

// The default choosers open real file dialogs and the store's folder picker; the setters let tests
// replace them. Both actions are children of this object.
TemplateExchange::TemplateExchange(MarloModel& store, DirEntryBrowserWidget* browser, ShownTemplate shown,
                                   QWidget* window)
    : QObject(window)
    , m_store(store)
    , m_browser(browser)
    , m_shown(std::move(shown))
    , m_window(window)
    , m_exportAction(new QAction(tr("&Export Template…"), this))
    , m_importAction(new QAction(tr("&Import Template…"), this))
    , m_chooseSaveFile([](QWidget* parent, const QString& title, const QString& path, const QString& filter) {
          return QFileDialog::getSaveFileName(parent, title, path, filter);
      })
    , m_chooseOpenFile([](QWidget* parent, const QString& title, const QString& path, const QString& filter) {
          return QFileDialog::getOpenFileName(parent, title, path, filter);
      })
    , m_chooseFolder([this](QWidget*) { return chooseFolder(); })
{
    m_exportAction->setObjectName(QStringLiteral("exportTemplateAction"));
    m_exportAction->setStatusTip(tr("Write the shown job template with its picture and lists to a file"));
    m_importAction->setObjectName(QStringLiteral("importTemplateAction"));
    m_importAction->setStatusTip(tr("Read a job template file into a folder as a new job template"));
    connect(m_exportAction, &QAction::triggered, this, &TemplateExchange::exportTemplate);
    connect(m_importAction, &QAction::triggered, this, &TemplateExchange::importTemplate);
    // Import depends on whether the browser's selection is writable, so the enabled states are
    // recomputed whenever the selection changes.
    connect(m_browser, &DirEntryBrowserWidget::sgSelectionChanged, this, &TemplateExchange::updateActions);
    updateActions();
}

void TemplateExchange::updateActions()
{
    // Passes false so that merely updating the enabled state does not commit the editor's pending
    // edits.
    m_exportAction->setEnabled(!m_running && m_shown(false) != nullptr);
    m_importAction->setEnabled(!m_running && m_browser->isWritable());
}

void TemplateExchange::exportTemplate()
{
    // Passes true: the file must hold the template as it is being edited, not as it was last
    // stored.
    const auto jobTemplate = m_shown(true);
    if (!jobTemplate || m_running)
        return;
    const QString name = QString::fromStdString(jobTemplate->name());
    // A name may hold characters that no file name can.
    QString fileName = name;
    fileName.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    const QString suggested = QSettings().value(kFolderKey, QDir::homePath()).toString() + QLatin1Char('/')
        + fileName + QLatin1Char('.') + QLatin1String(TemplateFile::kSuffix);
    QString path = m_chooseSaveFile(m_window, tr("Export Template"), suggested, filter());
    if (path.isEmpty())
        return;
    // Adds the template suffix only when the chosen name has none. "part" gains it, but "part.v2"
    // already has the suffix "v2" and is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + QLatin1String(TemplateFile::kSuffix);
    // The folder is remembered before the write, so it is kept even if the write fails.
    QSettings().setValue(kFolderKey, QFileInfo(path).absolutePath());
    // Cheap here (the picture's bytes are shared); encoding and writing run on a pool thread.
    const ObjectSnapshot snapshot = ObjectCodec::snapshot(*jobTemplate);
    // Set before the worker starts, so a second trigger finds the actions disabled and the
    // m_running guard true.
    setRunning(true);
    emit sgStatusMessage(tr("Exporting \"%1\"…").arg(name));
    runOffThread<QString>(
        this,
        [path, snapshot] {
            QString error;
            TemplateFile::write(path, snapshot, &error);
            return error;
        },
        [this, name, path](const QString& error) {
            // Cleared before the error check, so both outcomes re-enable the actions.
            setRunning(false);
            if (!error.isEmpty())
                return fail(tr("Export Template"), error);
            emit sgStatusMessage(tr("Exported \"%1\" to %2").arg(name, QDir::toNativeSeparators(path)));
            emit sgFinished();
        });
}

void TemplateExchange::importTemplate()
{
    if (m_running || !m_browser->isWritable())
        return;
    const QString path = m_chooseOpenFile(m_window, tr("Import Template"),
                                          QSettings().value(kFolderKey, QDir::homePath()).toString(), filter());
    if (path.isEmpty())
        return;
    QSettings().setValue(kFolderKey, QFileInfo(path).absolutePath());
    const std::optional<QStringList> folderPath = m_chooseFolder(m_window);
    if (!folderPath)
        return;
    setRunning(true);
    emit sgStatusMessage(tr("Importing %1…").arg(QDir::toNativeSeparators(path)));
    runOffThread<ReadFile>(
        this,
        [path] {
            ReadFile read;
            read.jobTemplate = TemplateFile::read(path, &read.error);
            return read;
        },
        [this, path, folderPath](const ReadFile& read) {
            if (!read.jobTemplate) {
                setRunning(false);
                return fail(tr("Import Template"), read.error);
            }
            // Only the file's base name is passed, e.g. "pump.tpl" for "/home/u/pump.tpl", along
            // with the chosen folder names.
            store(read.jobTemplate, QFileInfo(path).fileName(), *folderPath);
        });
}

// Returns the chosen folder's names from the top level down, as pathOf gives them for the node
// found by the picker's serial; returns nothing when the picker is cancelled.
std::optional<QStringList> TemplateExchange::chooseFolder() const
{
    DirEntryTreeModel* tree = m_browser->treeModel();
    // The folder of the current entry is offered first.
    const std::optional<quint64> chosen = TreePickerDialog::choose(
        *tree, TreePickerDialog::Choice::Folder, tr("Import Template"), tr("File the template in:"), m_window,
        tree->folderFor(tree->nodeFromIndex(m_browser->treeView()->currentIndex())));
    if (!chosen)
        return std::nullopt;
    QStringList path;
    for (const std::string& name : tree->pathOf(tree->findBySerial(*chosen)))
        path << QString::fromStdString(name);
    return path;
}

void TemplateExchange::store(const std::shared_ptr<QCJobTemplate>& jobTemplate, const QString& fileName,
                             const QStringList& folderPath)
{
    // The command goes to the tree model's dispatcher. Exactly one of the two callbacks clears
    // m_running.
    CommandSender::send(
        m_store, m_browser->treeModel()->dispatcherId(), TemplateImport::command(*jobTemplate, fileName, folderPath),
        this,
        [this, fileName, id = jobTemplate->id()](const std::shared_ptr<Response>& response) {
            setRunning(false);
            const auto* stored = dynamic_cast<const AddObjectSetResponse*>(response.get());
            // The name comes from the store's reply, which need not match the file name. If the
            // reply is of another type, the message shows an empty name.
            const QString name = stored ? QString::fromStdString(stored->names().at(0)) : QString();
            emit sgStatusMessage(tr("Imported \"%1\" as \"%2\"").arg(fileName, name));
            showImported(id);
        },
        [this](const std::shared_ptr<ErrorInfo>& error) {
            setRunning(false);
            fail(tr("Import Template"), error->message());
        });
}

// The tree is read again and the new template opened.
void TemplateExchange::showImported(const std::string& id)
{
    DirEntryTreeModel* tree = m_browser->treeModel();
    // The QPointer tells whether this object still exists when the asynchronous reload reports
    // back. On a failed load no entry is shown, but sgFinished still goes out.
    tree->load([this, tree, id, self = QPointer<TemplateExchange>(this)](bool ok) {
        if (!self || !ok)
            return emit sgFinished();
        // Walks every node below the root and shows the first directory entry whose object id
        // equals the imported template's id. If none matches, nothing is shown.
        for (BaseObjectTreeModel::Node* node : tree->descendants(tree->root())) {
            auto* entry = dynamic_cast<DirEntryTreeModel::DirEntryNode*>(node);
            if (entry && entry->dirEntry() && entry->dirEntry()->entryObjectId() == id) {
                m_browser->showNode(node);
                break;
            }
        }
        emit sgFinished();
    });
}

// Callers clear m_running before calling this, so the actions are already enabled again while the
// warning box is open.
void TemplateExchange::fail(const QString& title, const QString& message)
{
    emit sgStatusMessage(message);
    QMessageBox::warning(m_window, title, message);
    emit sgFinished();
}

void TemplateExchange::setRunning(bool running)
{
    m_running = running;
    updateActions();
}

} // namespace vemi
