/*
 * Edits one QC job template held by a QCJobTemplateModel: the form and the schematic come from the
 * generated UI, and the work is split among SchematicPane (picture and zoom), CheckPointAreas,
 * ConfigurationField, TemplateLists and TemplateHeading, which this widget wires to the UI and to
 * each other. The model is the source of what is shown: reloadFromModel() fills everything,
 * showRestored() only the parts named. User edits go to the model and then out as
 * sgJobTemplateWasModified. The splitters' positions are read from QSettings on construction and
 * written back on destruction.
 */
#include "detail/QCJobTemplateDetailWidget.h"
#include "ui_QCJobTemplateDetailWidget.h"

#include "checkpoints/CheckZoneEditor.h"
#include "detail/CheckPointAreas.h"
#include "detail/ConfigurationField.h"
#include "detail/SchematicPane.h"
#include "detail/TemplateHeading.h"
#include "detail/TemplateLists.h"

#include "host/client/GeneralSettings.h"
#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/SchematicImage.h"
#include "host/instruments/InstrumentManager.h"
#include "host/store/ErrorInfo.h"
#include "host/store/HostMetaTypes.h"
#include "host/store/MarloModel.h"
#include "model/AreaSamples.h"
#include "model/QCJobTemplateModel.h"
#include "common/PellamSettingsKeys.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QSettings>
#include <QTabBar>

namespace vemi {

namespace {
// The form's own margins around its tab bar.
constexpr int kFormMargins = 24;
} // namespace

QCJobTemplateDetailWidget::QCJobTemplateDetailWidget(MarloModel& store, QWidget* parent,
                                                     std::shared_ptr<QCJobTemplateModel> model,
                                                     std::shared_ptr<GeneralSettings> generalSettings)
    : QWidget(parent)
    , m_store(store)
    , m_generalSettings(std::move(generalSettings))
    , m_ui(new Ui::QCJobTemplateDetailWidget)
{
    m_ui->setupUi(this);
    // The pane is made first: it takes the schematic view, labels and buttons that setupUi just
    // created.
    m_pane = new SchematicPane({m_ui->schematicGraphicsView, m_ui->schematicNameLabel, m_ui->schematicZoomLabel,
                                m_ui->cropSchematicButton, m_ui->clearSchematicButton, m_ui->fitToWindowButton,
                                m_ui->resetZoomButton, m_ui->zoomInButton, m_ui->zoomOutButton},
                               this);
    // The model must be set before the connects below, which use m_model.get().
    m_model = std::move(model);

    // The toolbar paints no background of its own, so what lies behind it shows through.
    m_ui->schematicToolbar->setAttribute(Qt::WA_NoSystemBackground);
    m_ui->schematicToolbar->setAttribute(Qt::WA_TranslucentBackground);

    InstrumentManager* instruments = InstrumentManager::instance();
    // String-based connects: the signatures, vemi:: included, must match the declarations exactly,
    // or the connection fails with only a runtime warning.
    connect(instruments, SIGNAL(sgInstrumentConnected(std::shared_ptr<vemi::Instrument>)), this,
            SLOT(onInstrumentConnected(std::shared_ptr<vemi::Instrument>)));
    connect(instruments, SIGNAL(sgInstrumentDisconnected(std::shared_ptr<vemi::Instrument>)), this,
            SLOT(onInstrumentDisconnected(std::shared_ptr<vemi::Instrument>)));
    connect(instruments, SIGNAL(sgPreferredInstrumentChanged(std::shared_ptr<vemi::Instrument>)), this,
            SLOT(onPreferredInstrumentChanged(std::shared_ptr<vemi::Instrument>)));
    connect(m_model.get(), &QCJobTemplateModel::sgSetTemplateSavable, this,
            &QCJobTemplateDetailWidget::onTemplateSavable);
    connect(m_ui->checkZoneEditor, &CheckZoneEditor::sgSetTemplateSavable, this,
            &QCJobTemplateDetailWidget::onTemplateSavable);
    connect(m_ui->checkZoneEditor, &CheckZoneEditor::sgGrabRubberBandedArea, this,
            &QCJobTemplateDetailWidget::onGrabRubberBandedImageArea);
    // The editor drives a checkpoint redraw: refresh begins it, each add places one mark,
    // published finishes it, in that order.
    connect(m_ui->checkZoneEditor, &CheckZoneEditor::sgAddCheckpointToSchematic, this,
            &QCJobTemplateDetailWidget::addCheckPointToSchematic);
    connect(m_ui->checkZoneEditor, &CheckZoneEditor::sgRefreshCheckPointLayer, this,
            &QCJobTemplateDetailWidget::refreshCheckPointLayer);
    connect(m_ui->checkZoneEditor, &CheckZoneEditor::sgCheckPointLayerPublished, this,
            &QCJobTemplateDetailWidget::finishCheckPointLayer);
    // CheckPointAreas needs both the pane and the editor, so it comes after both exist.
    m_areas = new CheckPointAreas(m_pane, m_ui->checkZoneEditor, m_model, this);
    connect(m_areas, &CheckPointAreas::sgModified, this, &QCJobTemplateDetailWidget::emitModified);
    connect(m_model.get(), &QCJobTemplateModel::sgTemplateSaveFailed, this,
            &QCJobTemplateDetailWidget::showTemplateSaveFailed);
    connect(m_model.get(), &QCJobTemplateModel::sgTemplateRestored, this, &QCJobTemplateDetailWidget::showRestored);
    // The field gets the tab widget so that a missing configuration can bring its tab forward.
    m_configuration = new ConfigurationField(m_store, m_generalSettings,
                                             {m_ui->MeasConfigurationNameLabel, m_ui->MeasConfigurationDetailsLabel,
                                              m_ui->needMeasureConfigNotice, m_ui->tabWidget},
                                             this);
    connect(m_configuration, &ConfigurationField::sgSaved, this, &QCJobTemplateDetailWidget::onSavedMc);
    // All three save signals are handled by this widget; two of the handlers do nothing.
    connect(m_configuration, &ConfigurationField::sgSaveProgress, this, &QCJobTemplateDetailWidget::onSaveProgress);
    connect(m_configuration, &ConfigurationField::sgSaveError, this, &QCJobTemplateDetailWidget::onSaveError);
    // A configuration loaded later is shown once it arrives; with no template there is nothing to
    // show.
    connect(m_model.get(), &QCJobTemplateModel::sgMeasurementConfigLoaded, this, [this] {
        if (const auto jobTemplate = m_model->jobTemplate())
            m_configuration->show(jobTemplate->measurementConfiguration());
    });
    connect(m_ui->checkZoneEditor, &CheckZoneEditor::sgStatusMessage, this, &QCJobTemplateDetailWidget::sgStatusMessage);
    // The tag widget's signals carry a row and text; the slots use only the row index.
    connect(m_ui->tagDisplayWidget, SIGNAL(tagRowsSelected(int, QStringList)), this,
            SLOT(tagRowsSelected(int, QStringList)));
    connect(m_ui->tagDisplayWidget, SIGNAL(tagRowDoubleClicked(int, std::string)), this,
            SLOT(tagEditSelected(int, std::string)));

    // The editor gets the store and model after all its signals are connected here.
    m_ui->checkZoneEditor->init(m_store, m_model);

    m_lists = new TemplateLists(m_store, m_model, m_generalSettings,
                                {m_ui->standardsListWidget, m_ui->defaultToleranceList, m_ui->insertToleranceButton,
                                 m_ui->removeToleranceButton, m_ui->tagDisplayWidget, m_ui->removeTag},
                                this);
    // Changes made by the lists and the areas reach the outside only through emitModified().
    connect(m_lists, &TemplateLists::sgModified, this, &QCJobTemplateDetailWidget::emitModified);
    connect(m_lists, &TemplateLists::sgStatusMessage, this, &QCJobTemplateDetailWidget::sgStatusMessage);

    // Cropping to the window stays out of sight: it is not an edit of the stored picture.
    m_ui->cropSchematicButton->hide();
    // The read-only notice shows only once setReadOnly(true) is called.
    m_ui->readOnlyNotice->hide();
    // The heading shows the template's name in the checkpoint group box.
    m_heading = new TemplateHeading(m_ui->checkZoneGroupBox);
    // Typing that resumes after the field was left is an edit of its own.
    m_ui->descriptionEdit->installEventFilter(this);

    // QSettings with no arguments uses the application's organisation and name.
    QSettings settings;
    m_ui->horizontalSplitter->restoreState(settings.value(PellamKeys::HorizontalSplitterState).toByteArray());
    // A wider window widens the schematic; the form keeps its width.
    m_ui->qcJobTemplateSplitter->setStretchFactor(0, 0);
    m_ui->qcJobTemplateSplitter->setStretchFactor(1, 1);
    // restoreState fails when nothing was saved yet or the data does not fit, and only then is the
    // first width computed.
    if (!m_ui->qcJobTemplateSplitter->restoreState(settings.value(PellamKeys::QcJobTemplateSplitterState).toByteArray()))
        showWholeTabBar();
}

// At first the form is as wide as its tab bar, so that every tab shows its
// whole name; the schematic takes the rest.
void QCJobTemplateDetailWidget::showWholeTabBar()
{
    // A tab bar hint of 376 gives a form of 400; in a 1000-wide widget the sizes are 400 and 600,
    // in a 600-wide one 400 and 400, since the schematic never gets less than the form.
    const int form = m_ui->tabWidget->tabBar()->sizeHint().width() + kFormMargins;
    m_ui->qcJobTemplateSplitter->setSizes({form, std::max(form, width() - form)});
}

QCJobTemplateDetailWidget::~QCJobTemplateDetailWidget()
{
    QSettings settings;
    // Both splitters are saved here, to be restored by the next widget's constructor.
    settings.setValue(PellamKeys::HorizontalSplitterState, m_ui->horizontalSplitter->saveState());
    settings.setValue(PellamKeys::QcJobTemplateSplitterState, m_ui->qcJobTemplateSplitter->saveState());
    // The pane lets go of the form's view before the form goes.
    delete m_pane;
    // Deletes the generated UI struct; its widgets are children of this widget and go with it.
    delete m_ui;
}

void QCJobTemplateDetailWidget::reloadFromModel()
{
    const auto jobTemplate = m_model->jobTemplate();
    // Without a template nothing is cleared: the widgets keep what they showed before.
    if (!jobTemplate)
        return;
    m_heading->show(QString::fromStdString(jobTemplate->name()));
    m_ui->enableRepeatCheckBox->setChecked(jobTemplate->enableRepeat());

    // The check's samples of the areas are decoded while the picture is.
    AreaSamples::instance().prefetch(*jobTemplate);
    m_pane->showStored(jobTemplate->schematicImage().get());

    m_ui->descriptionEdit->setText(QString::fromStdString(jobTemplate->description()));
    // The beginning of a long description shows, not its end.
    m_ui->descriptionEdit->setCursorPosition(0);

    // A null configuration shows the notice instead of a name.
    m_configuration->show(jobTemplate->measurementConfiguration());

    m_ui->tagDisplayWidget->setTags(jobTemplate->tagValues(), jobTemplate->tagDefinitions());

    // Editing is switched after the fields are filled, from the read-only flag.
    enableEditing();

    m_lists->fillStandards();
    m_lists->fillTolerances();
}

// parts names the pieces of the template that were restored; the template is read without a check,
// so it must be present.
void QCJobTemplateDetailWidget::showRestored(TemplateState::Parts parts)
{
    const auto jobTemplate = m_model->jobTemplate();
    // Only the parts named are refilled, so fields the restore left alone keep their state.
    if (parts & TemplateState::Description) {
        const QString text = QString::fromStdString(jobTemplate->description());
        // setText is skipped when the text already matches, since it would move the cursor to the
        // end and clear the field's undo history.
        if (m_ui->descriptionEdit->text() != text)
            m_ui->descriptionEdit->setText(text);
    }
    if (parts & TemplateState::Repeat)
        m_ui->enableRepeatCheckBox->setChecked(jobTemplate->enableRepeat());
    if (parts & TemplateState::Standards)
        m_lists->fillStandards();
    if (parts & TemplateState::Tolerances)
        m_lists->fillTolerances();
    if (parts & TemplateState::Properties)
        m_ui->tagDisplayWidget->setTags(jobTemplate->tagValues(), jobTemplate->tagDefinitions());
    if (parts & TemplateState::Configuration)
        m_configuration->show(jobTemplate->measurementConfiguration());
    if (parts & TemplateState::Schematic)
        m_pane->showStored(jobTemplate->schematicImage().get());
    // Checkpoints' own fields, the list, its overlay and its add button.
    const TemplateState::Parts listParts =
        TemplateState::CheckList | TemplateState::Schematic | TemplateState::Configuration;
    // An empty set of parts also refreshes the checkpoint editor.
    if (!parts || (parts & listParts))
        m_ui->checkZoneEditor->showRestored();
}

void QCJobTemplateDetailWidget::enableEditing()
{
    // One flag drives all controls named here; the pane, lists and editor get theirs in
    // setReadOnly().
    const bool editable = !m_readOnly;
    // Every one of these controls follows the flag both ways.
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_ui->browseSchematicButton, m_ui->addProperty, m_ui->addPropertyLibrary, m_ui->libraryLoadButton,
             m_ui->addStandardButton, m_ui->clearAllStandards, m_ui->addMeasurementConfigurationButton,
             m_ui->enableRepeatCheckBox, m_ui->insertToleranceButton, m_ui->removeToleranceButton})
        control->setEnabled(editable);
    // removeTag is only switched off here; when editable it keeps the state it has.
    if (!editable)
        m_ui->removeTag->setEnabled(false);
    // A read-only description can still be scrolled, selected and copied.
    m_ui->descriptionEdit->setEnabled(true);
    m_ui->descriptionEdit->setReadOnly(!editable);
}

void QCJobTemplateDetailWidget::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Each part gets the flag before the reload, which reads m_readOnly in enableEditing().
    m_pane->setReadOnly(readOnly);
    m_lists->setReadOnly(readOnly);
    m_ui->readOnlyNotice->setVisible(readOnly);
    m_ui->checkZoneEditor->setReadOnly(readOnly);
    // With no template the controls keep their enabled state until the next reload.
    if (m_model->jobTemplate())
        reloadFromModel();
}

bool QCJobTemplateDetailWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only watched, never consumed: the base filter decides.
    if (watched == m_ui->descriptionEdit && event->type() == QEvent::FocusOut)
        m_model->endTyping();
    return QWidget::eventFilter(watched, event);
}

void QCJobTemplateDetailWidget::refreshTemplateName()
{
    if (const auto jobTemplate = m_model->jobTemplate())
        m_heading->show(QString::fromStdString(jobTemplate->name()));
}

void QCJobTemplateDetailWidget::commitPendingEdits()
{
    m_ui->checkZoneEditor->commitPendingEdits();
}

void QCJobTemplateDetailWidget::onTemplateSavable()
{
    emitModified();
}

void QCJobTemplateDetailWidget::emitModified()
{
    // Every path that marks the template modified sends the model's current template pointer.
    emit sgJobTemplateWasModified(m_model->jobTemplate());
}

// --- Description and repeat flag

void QCJobTemplateDetailWidget::on_descriptionEdit_textEdited(QString)
{
    // textEdited comes only from the user, not from setText, so filling the field in
    // reloadFromModel or showRestored marks nothing modified.
    emitModified();
    // The model is given the whole text on every keystroke.
    m_model->setDescription(m_ui->descriptionEdit->text().toStdString());
}

void QCJobTemplateDetailWidget::on_enableRepeatCheckBox_clicked()
{
    // clicked is not sent by setChecked, so reloading the check box does not come back here.
    m_model->setEnableRepeat(m_ui->enableRepeatCheckBox->isChecked());
    emitModified();
}

// --- Standards, tolerances and properties: TemplateLists does the work

void QCJobTemplateDetailWidget::on_clearAllStandards_clicked()
{
    m_lists->removeAllStandards();
}

void QCJobTemplateDetailWidget::on_removeToleranceButton_clicked()
{
    m_lists->removeAllTolerances();
}

void QCJobTemplateDetailWidget::tagRowsSelected(int index, QStringList)
{
    m_lists->propertyRowsSelected(index);
}

void QCJobTemplateDetailWidget::on_removeTag_clicked()
{
    m_lists->removeSelectedProperties();
}

void QCJobTemplateDetailWidget::tagEditSelected(int index, std::string)
{
    m_lists->editProperty(index);
}

void QCJobTemplateDetailWidget::onNewToleranceLoaded(std::shared_ptr<Response> response)
{
    m_lists->addTolerance(response);
}

void QCJobTemplateDetailWidget::on_addStandardButton_clicked()
{
    // Each add button opens its picker; the answer lands in the matching on…Loaded slot below.
    runPicker(TemplateLists::Picker::Standards, &QCJobTemplateDetailWidget::onNewStandardLoaded);
}

void QCJobTemplateDetailWidget::on_libraryLoadButton_clicked()
{
    runPicker(TemplateLists::Picker::StandardsLibrary, &QCJobTemplateDetailWidget::onColorLibraryLoaded);
}

void QCJobTemplateDetailWidget::on_addProperty_clicked()
{
    runPicker(TemplateLists::Picker::Properties, &QCJobTemplateDetailWidget::onPropertyLoaded);
}

void QCJobTemplateDetailWidget::on_addPropertyLibrary_clicked()
{
    runPicker(TemplateLists::Picker::PropertyLibrary, &QCJobTemplateDetailWidget::onPropertyLibraryLoaded);
}

void QCJobTemplateDetailWidget::on_insertToleranceButton_clicked()
{
    runPicker(TemplateLists::Picker::Tolerance, &QCJobTemplateDetailWidget::onNewToleranceLoaded);
}

// The answers come to the editor's slots, as its callers expect.
void QCJobTemplateDetailWidget::runPicker(TemplateLists::Picker picker, ResponseSlot onResponse)
{
    // The lambda keeps this and the member pointer; when the picker answers, the member named by
    // onResponse runs on this widget with the answer.
    m_lists->pick(picker, [this, onResponse](const std::shared_ptr<Response>& answer) { (this->*onResponse)(answer); });
}

void QCJobTemplateDetailWidget::onNewStandardLoaded(std::shared_ptr<Response> response)
{
    m_lists->addStandard(response);
}

void QCJobTemplateDetailWidget::onColorLibraryLoaded(std::shared_ptr<Response> response)
{
    m_lists->addStandardsLibrary(response);
}

void QCJobTemplateDetailWidget::onPropertyLoaded(std::shared_ptr<Response> response)
{
    m_lists->addProperty(response);
}

void QCJobTemplateDetailWidget::onPropertyLibraryLoaded(std::shared_ptr<Response> response)
{
    m_lists->addPropertyLibrary(response);
}

// Instrument events need no action in the template editor.
void QCJobTemplateDetailWidget::onInstrumentConnected(std::shared_ptr<vemi::Instrument>) {}
void QCJobTemplateDetailWidget::onInstrumentDisconnected(std::shared_ptr<vemi::Instrument>) {}
void QCJobTemplateDetailWidget::onPreferredInstrumentChanged(std::shared_ptr<vemi::Instrument>) {}

// --- Measurement configuration

// The configuration is stored at once; the template refers to it from now on.
void QCJobTemplateDetailWidget::on_addMeasurementConfigurationButton_clicked()
{
    // Cancelled or empty: the template keeps its configuration and nothing is sent.
    const auto configuration = m_configuration->choose();
    if (!configuration)
        return;
    // Sent before the model takes it; the outcome comes back through onSavedMc, onSaveProgress or
    // onSaveError.
    m_configuration->store(configuration);
    // The model announces the configuration, and its name shows.
    m_model->setMeasurementConfiguration(configuration);
    // Same signal as emitModified() sends: the model's template goes out.
    emit sgJobTemplateWasModified(m_model->jobTemplate());
}

// The editor does not wait for the store: the template took the
// configuration when the command was sent.
void QCJobTemplateDetailWidget::onSavedMc(std::shared_ptr<vemi::Response>) {}
void QCJobTemplateDetailWidget::onSaveProgress(std::shared_ptr<vemi::Response>) {}

void QCJobTemplateDetailWidget::onSaveError(std::shared_ptr<vemi::ErrorInfo> errorInfo)
{
    // A null errorInfo leaves only the fixed text; the box is modal.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Not ok"),
                    QStringLiteral("Unable to save: ") + (errorInfo ? errorInfo->message() : QString()));
    box.exec();
}

// --- Schematic pane ----------------------------------------------------------

void QCJobTemplateDetailWidget::setFileChooser(FileChooser chooser)
{
    m_pane->setFileChooser(std::move(chooser));
}

void QCJobTemplateDetailWidget::on_browseSchematicButton_clicked()
{
    QString fileName;
    QString path;
    std::vector<unsigned char> bytes;
    // On false nothing is stored and the template is not marked modified.
    if (!m_pane->choosePicture(&fileName, &path, &bytes))
        return;
    // The bytes just decoded are stored, not the file read once more: the file
    // may have changed in between.
    m_model->storeSchematicImage(fileName, path, std::move(bytes));
    // Only a stored picture marks the template modified.
    emitModified();
}

void QCJobTemplateDetailWidget::on_clearSchematicButton_clicked()
{
    // No is the default button, so Enter keeps the picture.
    const auto answer = QMessageBox::question(this, QStringLiteral("Confirm Delete"),
                                              QStringLiteral("Are you sure you want to clear the schematic image?"),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // The pane is emptied before the model drops the stored picture.
    m_pane->clear();
    m_model->clearSchematicImage();
    // Marked modified once both have let go of the picture.
    emitModified();
}

void QCJobTemplateDetailWidget::showTemplateSaveFailed(const QString& message)
{
    // Sent by the model when its save after a cleared picture fails; the message box is modal.
    QMessageBox::warning(this, QGuiApplication::applicationDisplayName(),
                         tr("The template could not be saved after its schematic image was cleared: %1").arg(message),
                         QMessageBox::Ok);
}

void QCJobTemplateDetailWidget::on_cropSchematicButton_clicked()
{
    // Cropping changes what is stored, so the template is marked modified; the button itself is
    // hidden.
    m_pane->cropToView();
    emitModified();
}

void QCJobTemplateDetailWidget::on_fitToWindowButton_clicked()
{
    // Fitting and zooming change only the view, so none of these mark the template modified.
    m_pane->fitToWindow();
}

void QCJobTemplateDetailWidget::on_resetZoomButton_clicked()
{
    m_pane->resetZoom();
}

void QCJobTemplateDetailWidget::on_zoomInButton_clicked()
{
    m_pane->zoomIn();
}

void QCJobTemplateDetailWidget::on_zoomOutButton_clicked()
{
    m_pane->zoomOut();
}

void QCJobTemplateDetailWidget::onGrabRubberBandedImageArea(int cpIndex)
{
    // CheckPointAreas does the grab for checkpoint cpIndex.
    m_areas->take(cpIndex);
}

void QCJobTemplateDetailWidget::addCheckPointToSchematic(int cpIndex, int coupletId, QRect rect)
{
    m_pane->addMark(cpIndex, coupletId, rect);
}

void QCJobTemplateDetailWidget::refreshCheckPointLayer()
{
    m_pane->beginMarks();
}

void QCJobTemplateDetailWidget::finishCheckPointLayer()
{
    m_pane->finishMarks();
}

std::vector<TemplateCheck::Problem> QCJobTemplateDetailWidget::checkTemplate() const
{
    const auto jobTemplate = m_model->jobTemplate();
    // The check runs against the picture the pane shows; with no template there are no problems.
    return jobTemplate ? TemplateCheck::run(*jobTemplate, m_pane->shownPicture())
                       : std::vector<TemplateCheck::Problem>();
}

void QCJobTemplateDetailWidget::showProblem(const TemplateCheck::Problem& problem)
{
    using Place = TemplateCheck::Place;
    // Each place leads the user to where the problem is; a place not listed does nothing.
    switch (problem.place) {
    case Place::CheckPoint:
        m_ui->checkZoneEditor->selectCheckPoint(problem.checkPoint);
        break;
    case Place::CheckList:
        // A problem of the list as a whole has no single checkpoint: the editor gets focus.
        m_ui->checkZoneEditor->setFocus();
        break;
    case Place::Standards:
        // The form's tabs are brought forward for problems that belong to them.
        m_ui->tabWidget->setCurrentWidget(m_ui->standardsTab);
        break;
    case Place::Tolerances:
        m_ui->tabWidget->setCurrentWidget(m_ui->defaultToleranceTab);
        break;
    case Place::Configuration:
        m_ui->tabWidget->setCurrentWidget(m_ui->measureconfigTab);
        break;
    }
}

} // namespace vemi
