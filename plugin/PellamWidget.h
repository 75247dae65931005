#pragma once

#include "host/widgets/BaseObjectTreeModel.h"
#include "host/widgets/DirEntryBrowserInterface.h"
#include "host/widgets/DirEntryTreeModel.h"
#include "recovery/RecoveryAutosave.h"

#include <QVector>
#include <QWidget>

#include <map>
#include <memory>

class QAction;
class QCJobTemplateModel;
class QMenu;
class QSplitter;
class QStackedWidget;

namespace vemi {

class DirEntryBrowserWidget;
class GeneralSettings;
class MarloModel;
class PellamSettings;
class QCJobTemplate;
class QCJobTemplateDetailWidget;
class RecoveryOffer;
class TemplateExchange;
class TemplateProblemsPane;
class WorkInstructionActions;

// The content of the tab: the folder tree of stored job templates on the
// left, the editor of the open template (or a placeholder) on the right.
class PellamWidget : public QWidget, public DirEntryBrowserInterface
{
    Q_OBJECT

public:
    // settings is accepted and not used; generalSettings goes to the editor.
    PellamWidget(std::shared_ptr<PellamSettings> settings, std::shared_ptr<GeneralSettings> generalSettings,
                 MarloModel& store, QWidget* parent);
    // Writes the splitter state.
    ~PellamWidget() override;

    std::shared_ptr<NamedObject> newNamedObject() override;
    std::string namedObjectTypeId() override;
    // A checkpoint name typed in place goes into the open template.
    void commitPendingEdits() override;
    // The saved state of the template is where its history is clean.
    void namedObjectSaved(const std::shared_ptr<NamedObject>& object) override;

    void createCustomMenus(QMenu* menu);
    // Gives new, open and save their icons and adds them to bar in that order.
    void addBrowserActions(QWidget* bar);
    // True when the user saved or discarded every change: the recovery
    // copies of this session go with them.
    bool mayClose();
    void refresh();
    // Offers the recovery copies of this store once the tree has loaded.
    void offerRecovery();
    RecoveryAutosave& autosave() const { return *m_autosave; }
    RecoveryOffer* recoveryOffer() const { return m_recoveryOffer; }
    // Print… and Export PDF… of the shown template's work instruction.
    WorkInstructionActions* workInstruction() const { return m_workInstruction; }
    // The editing model shared with the detail editor.
    std::shared_ptr<QCJobTemplateModel> model() const { return m_model; }
    // Undo and Redo of the shown template's history, named after its step.
    QAction* undoAction() const { return m_undoAction; }
    QAction* redoAction() const { return m_redoAction; }
    // "Check Template": lists the shown template's problems in the pane
    // beside the editor.
    QAction* checkAction() const { return m_checkAction; }
    void checkTemplate();
    // Export Template… and Import Template… of the File menu.
    TemplateExchange* templateExchange() const { return m_exchange; }

signals:
    // A note for the status bar: what an action did.
    void sgStatusMessage(const QString& message);
    // The name of the template shown, marked when it has unsaved edits; empty for none.
    void sgDocumentTitleChanged(const QString& title);
    // A save runs (true) or none runs any more (false).
    void sgBusy(bool busy);

protected slots:
    void onSelectionChanged(QVector<vemi::BaseObjectTreeModel::Node*> selectedNodes);

private:
    void createHistoryActions();
    // Undoing back to the saved state takes the modified mark away, and
    // leaving it puts the mark back.
    void onHistoryCleanChanged(const std::shared_ptr<QCJobTemplate>& jobTemplate, bool clean);
    void createRecovery();
    void createProblemsPane();
    // Counts the problems of a template about to be saved (the pane follows
    // when it shows the template); the save goes on whatever the count.
    void checkBeforeSave(const std::shared_ptr<NamedObject>& object);
    // The modified entry that holds jobTemplate; null when there is none.
    DirEntryTreeModel::DirEntryNode* unsavedNodeOf(const std::shared_ptr<QCJobTemplate>& jobTemplate) const;
    // Where the autosave files the copy of jobTemplate; nothing once it is saved.
    std::optional<RecoveryAutosave::Place> placeOf(const std::shared_ptr<QCJobTemplate>& jobTemplate) const;
    // Recovered templates stay unsaved: undo cannot take their mark away.
    void onRecovered(const QVector<quint64>& serials);
    void storedWhileChanged(const std::shared_ptr<QCJobTemplate>& jobTemplate);

    MarloModel& m_store;
    std::shared_ptr<QCJobTemplateModel> m_model;
    QStackedWidget* m_pages;
    DirEntryBrowserWidget* m_browser;
    QCJobTemplateDetailWidget* m_detail = nullptr;
    QSplitter* m_splitter;
    QAction* m_undoAction = nullptr; // child
    QAction* m_redoAction = nullptr; // child
    RecoveryAutosave* m_autosave = nullptr;    // child
    RecoveryOffer* m_recoveryOffer = nullptr;  // child
    QAction* m_checkAction = nullptr;          // child
    TemplateProblemsPane* m_problems = nullptr; // child of the splitter
    // The problems found when the template was last sent to be saved.
    std::weak_ptr<QCJobTemplate> m_savedChecked;
    int m_savedProblems = 0;
    // Each template's history change count when its save was sent.
    std::map<const QCJobTemplate*, quint64> m_savesSentAt;
    TemplateExchange* m_exchange = nullptr;    // child
    bool m_treeLoaded = false;
    bool m_offerWanted = false;
    WorkInstructionActions* m_workInstruction = nullptr;
};

} // namespace vemi
