#pragma once

#include <QPixmap>
#include <QPointer>
#include <QRect>

#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class CheckListRows;
class CheckPointCouplet;
class CheckZoneListItem;
class QCJobTemplateModel;
class QDropEvent;
class QListWidgetItem;

namespace Ui {
class CheckZoneEditor;
}

namespace vemi {
class CheckPoint;
class CheckPointCouple;
class MarloModel;
} // namespace vemi

// The check list of the open template beside the schematic: one row per
// single checkpoint or couple. Every change goes through the template model;
// the signals feed the schematic pane's overlay and the modified mark.
// A row's widget is made when the row comes into view, and an operation
// remakes only the widgets in view, so that a long check list opens and
// changes as fast as a short one.
class CheckZoneEditor : public QWidget
{
    Q_OBJECT

public:
    explicit CheckZoneEditor(QWidget* parent = nullptr);
    ~CheckZoneEditor() override;

    // Attaches the editor to the store and the template model; once.
    void init(vemi::MarloModel& store, std::shared_ptr<QCJobTemplateModel> model);
    // Adding checkpoints needs a measurement configuration on the template.
    // Rebuilds the list from the template.
    void onMeasurementConfigLoaded();
    // Shows pixmap as the thumbnail of the selected checkpoint; cpIndex is not consulted.
    void setCurrentThumbnail(int cpIndex, QPixmap pixmap);
    // Emits sgAddCheckpointToSchematic for every checkpoint, with or without an area.
    void publishCheckPoints();
    // A template of a store that cannot be changed: rows can be selected and
    // read, the buttons and the names in place do not edit.
    void setReadOnly(bool readOnly);
    // Renames by the names typed in place and not confirmed yet, as if their
    // fields had lost the focus.
    void commitPendingEdits();
    // Undo or redo changed the check list or its checkpoints: the rows and
    // the overlay show them again, where the list was scrolled to.
    void showRestored();
    // Selects the row of checkpoint cpIndex (its member, in a couple) and
    // scrolls the list to it.
    void selectCheckPoint(int cpIndex);

signals:
    void sgGrabRubberBandedArea(int selectedCheckZoneIndex);
    void sgAddCheckpointToSchematic(int cpIndex, int couplet_id, QRect rect);
    void sgSetTemplateSavable();
    void sgRefreshCheckPointLayer();
    // Every checkpoint of a redraw that sgRefreshCheckPointLayer began was sent.
    void sgCheckPointLayerPublished();
    // The checkpoint whose row, or member of a couple, is selected now; -1 for none.
    void sgCheckPointSelected(int cpIndex);
    // A note for the status bar: what a deletion took.
    void sgStatusMessage(const QString& message);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_addCheckZoneButton_clicked();
    void on_deleteCheckZoneButton_clicked();
    void on_checkZoneListWidget_itemPressed(QListWidgetItem* item);
    void on_checkZoneListWidget_itemClicked(QListWidgetItem* item);
    void on_addImageButton_clicked();
    void on_moveCheckZoneUpButton_clicked();
    void on_moveCheckZoneDownButton_clicked();
    void on_checkZonePropertiesButton_clicked();
    void on_coupleCheckPointsButton_clicked();
    void on_deCoupleCheckPointsButton_clicked();
    void on_swapCoupledCheckPoints_clicked();

private:
    // Makes item (may be null) the row the buttons act on; in a couple row
    // the cursor's height picks the member.
    void selectRow(QListWidgetItem* item);
    // Marks the selected member's item and unmarks the previous one.
    void showSelectedPart();
    void updateButtons(bool enabled);
    bool selectionCanBeCoupled() const;
    void rebuild();
    QString nextCoupleLetter();
    void moveCurrentRow(int direction);
    void createKeys();
    // A row dragged within the list goes where it was dropped; true when the drop was taken.
    bool dropRow(QDropEvent* event);
    // The current row changed without the mouse: its first member is selected.
    void followCurrentRow(QListWidgetItem* row);
    void renameCheckPoint(int cpIndex, const QString& name);
    // The checkpoint index the buttons act on; -1 when no member is selected.
    int selectedCheckPointIndex() const;
    // The item of the selected member, its row's widget made if need be; may be null.
    CheckZoneListItem* selectedPartItem();

    Ui::CheckZoneEditor* m_ui;
    vemi::MarloModel* m_store = nullptr;
    std::shared_ptr<QCJobTemplateModel> m_model;
    QListWidgetItem* m_currentRow = nullptr; // owned by the list widget
    int m_selectedPart = 0;
    QPointer<CheckZoneListItem> m_selectedItem;
    QStringList m_usedLetters;
    bool m_readOnly = false;
    CheckListRows* m_rows = nullptr; // child; from init() on
};
