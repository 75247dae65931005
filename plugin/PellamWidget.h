#pragma once

#include "host/widgets/BaseObjectTreeModel.h"
#include "host/widgets/DirEntryBrowserInterface.h"

#include <QVector>
#include <QWidget>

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
    bool mayClose();
    void refresh();
    // The editing model shared with the detail editor.
    std::shared_ptr<QCJobTemplateModel> model() const { return m_model; }
    // Undo and Redo of the shown template's history, named after its step.
    QAction* undoAction() const { return m_undoAction; }
    QAction* redoAction() const { return m_redoAction; }

signals:
    // A note for the status bar: what an action did.
    void sgStatusMessage(const QString& message);

protected slots:
    void onSelectionChanged(QVector<vemi::BaseObjectTreeModel::Node*> selectedNodes);

private:
    void createHistoryActions();
    // Undoing back to the saved state takes the modified mark away, and
    // leaving it puts the mark back.
    void onHistoryCleanChanged(const std::shared_ptr<QCJobTemplate>& jobTemplate, bool clean);

    MarloModel& m_store;
    std::shared_ptr<QCJobTemplateModel> m_model;
    QStackedWidget* m_pages;
    DirEntryBrowserWidget* m_browser;
    QCJobTemplateDetailWidget* m_detail = nullptr;
    QSplitter* m_splitter;
    QAction* m_undoAction = nullptr; // child
    QAction* m_redoAction = nullptr; // child
};

} // namespace vemi
