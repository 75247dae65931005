#include "measurement/MeasurementConfigurationDialog.h"
#include "ui_MeasurementConfigurationDialog.h"

#include "host/domain/DirEntry.h"
#include "host/domain/Header.h"
#include "host/domain/MeasurementConfiguration.h"
#include "host/store/CommandSender.h"
#include "host/store/GetMarloObjects.h"
#include "host/store/GetMarloObjectsResponse.h"
#include "host/store/MarloModel.h"
#include "host/widgets/DirEntryBrowserWidget.h"
#include "host/widgets/DirEntryTreeModel.h"
#include "host/widgets/FolderBrowserWidget.h"
#include "measurement/MeasurementConfigurationWidget.h"
#include "common/PellamSettingsKeys.h"

#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>

namespace vemi {

using Node = BaseObjectTreeModel::Node;

MeasurementConfigurationDialog::MeasurementConfigurationDialog(MarloModel& store,
                                                               std::shared_ptr<GeneralSettings> settings,
                                                               QWidget* parent)
    : QDialog(parent), m_ui(new Ui::MeasurementConfigurationDialog), m_browser(new FolderBrowserWidget(this)),
      m_configurationWidget(new MeasurementConfigurationWidget(std::move(settings), this)), m_store(store)
{
    m_ui->setupUi(this);
    auto* treeModel = new DirEntryTreeModel(m_store, this);
    m_browser->initialize(treeModel, true, this, "Pellam");
    m_browser->setToolTips(tr("Create New Measurement Configuration"), tr("Duplicate Measurement Configuration"),
                           tr("Delete Measurement Configuration"));
    connect(m_browser, &FolderBrowserWidget::sgSelectionChanged, this,
            &MeasurementConfigurationDialog::onSelectionChanged);
    connect(treeModel, &DirEntryTreeModel::sgErrorOccurred, this, &MeasurementConfigurationDialog::onErrorOccurred);
    connect(treeModel, &DirEntryTreeModel::sgItemChanged, this, &MeasurementConfigurationDialog::onDirEntryChanged);
    // Queued: a move takes a node out of the tree and puts it back at once;
    // only a configuration still missing afterwards was deleted.
    connect(treeModel, &QAbstractItemModel::rowsRemoved, this, &MeasurementConfigurationDialog::forgetShownIfGone,
            Qt::QueuedConnection);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->addWidget(m_browser);
    m_splitter->addWidget(m_configurationWidget);
    auto* layout = new QVBoxLayout;
    layout->addWidget(m_splitter);
    m_ui->contentFrame->setLayout(layout);

    okButton()->setEnabled(false);
    restoreSplitter();
}

MeasurementConfigurationDialog::~MeasurementConfigurationDialog()
{
    QSettings().setValue(PellamKeys::DialogSplitterState, m_splitter->saveState());
    delete m_ui;
}

void MeasurementConfigurationDialog::restoreSplitter()
{
    const QByteArray state = QSettings().value(PellamKeys::DialogSplitterState, QVariant()).toByteArray();
    if (!m_splitter->restoreState(state))
        m_splitter->setSizes({200, 600});
}

QPushButton* MeasurementConfigurationDialog::okButton() const
{
    return m_ui->buttonBox->button(QDialogButtonBox::Ok);
}

std::shared_ptr<MeasurementConfiguration> MeasurementConfigurationDialog::measurementConfiguration()
{
    return m_configurationWidget->measurementConfiguration();
}

// The new configuration is shown and editable before the store has it; the
// browser stores it and selects it, and OK follows once it is loaded.
std::shared_ptr<NamedObject> MeasurementConfigurationDialog::newNamedObject()
{
    if (!mayReplaceShown())
        return nullptr;
    auto configuration = std::make_shared<MeasurementConfiguration>();
    configuration->setName(defaultNamedObjectName(QString()));
    showConfiguration(configuration);
    return configuration;
}

void MeasurementConfigurationDialog::showConfiguration(const std::shared_ptr<MeasurementConfiguration>& configuration)
{
    m_configurationWidget->setMeasurementConfiguration(configuration);
    m_shownId = configuration->id();
    // The editor holds a copy of its own: a rename in the browser must bring
    // it to the stored revision too, or its save would be refused.
    m_browser->browser()->treeModel()->addOpenCopy(configuration);
}

Node* MeasurementConfigurationDialog::entryOf(const std::string& objectId) const
{
    const DirEntryTreeModel* tree = m_browser->browser()->treeModel();
    for (Node* node : tree->descendants(tree->root())) {
        const auto* entryNode = dynamic_cast<DirEntryTreeModel::DirEntryNode*>(node);
        if (!entryNode)
            continue;
        if ((entryNode->object() && entryNode->object()->id() == objectId)
            || (entryNode->dirEntry() && entryNode->dirEntry()->entryObjectId() == objectId))
            return node;
    }
    return nullptr;
}

// A configuration deleted in the browser (or whose folder was) is no longer
// offered: nothing is shown and nothing can be chosen.
void MeasurementConfigurationDialog::forgetShownIfGone()
{
    if (m_shownId.empty() || entryOf(m_shownId))
        return;
    m_shownId.clear();
    m_configurationWidget->clearMeasurementConfiguration();
    okButton()->setEnabled(false);
}

std::string MeasurementConfigurationDialog::namedObjectTypeId()
{
    return MeasurementConfiguration::typeId();
}

void MeasurementConfigurationDialog::onSelectionChanged(const QVector<Node*>& nodes)
{
    std::vector<std::string> ids;
    for (Node* node : nodes) {
        const auto* entryNode = dynamic_cast<DirEntryTreeModel::DirEntryNode*>(node);
        if (entryNode && entryNode->dirEntry())
            ids.push_back(entryNode->dirEntry()->entryObjectId());
    }
    // Nothing to load (no selection, or folders only): a command without ids
    // would read every object of the store instead.
    if (ids.empty()) {
        okButton()->setEnabled(false);
        return;
    }
    auto command = std::make_shared<GetMarloObjects>();
    command->setType(MeasurementConfiguration::typeId());
    command->setIds(ids);
    CommandSender::send(m_store, std::string(), command, this, [this](const std::shared_ptr<Response>& response) {
        onSelectedObjectsLoaded(response);
    });
}

void MeasurementConfigurationDialog::onSelectedObjectsLoaded(std::shared_ptr<Response> response)
{
    const auto loaded = std::dynamic_pointer_cast<GetMarloObjectsResponse>(response);
    if (!loaded)
        return;
    const auto objects = loaded->objects();
    if (objects.empty()) {
        okButton()->setEnabled(false);
        return;
    }
    // With several entries selected, the first one is shown and chosen.
    const auto first = std::dynamic_pointer_cast<MeasurementConfiguration>(objects.front());
    const auto shown = m_configurationWidget->shownConfiguration();
    // The configuration shown, as stored: loading it again would only throw
    // away what the user typed meanwhile (into a new one, say).
    const bool alreadyShown = first && shown && shown->id() == first->id()
                              && shown->storedRevision() == first->storedRevision();
    if (first && !alreadyShown) {
        if (!mayReplaceShown()) {
            selectShown();
            return;
        }
        showConfiguration(first);
    }
    okButton()->setEnabled(m_shownId.size() > 0);
}

// The dialog stores only the configuration chosen with OK: edits to the one
// shown go when another is shown, and the user must agree to that.
bool MeasurementConfigurationDialog::mayReplaceShown()
{
    if (!m_configurationWidget->hasEdits())
        return true;
    const QString name = QString::fromStdString(m_configurationWidget->shownConfiguration()->name());
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    tr("\"%1\" has changes that are kept only if it is chosen with OK. Discard them?").arg(name),
                    QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Discard;
}

void MeasurementConfigurationDialog::selectShown()
{
    if (Node* node = entryOf(m_shownId))
        m_browser->browser()->showNode(node);
}

void MeasurementConfigurationDialog::onDirEntryChanged(std::shared_ptr<DirEntry> dirEntry)
{
    // Only the entry of the configuration shown names it; another entry
    // renamed in the browser must not.
    if (dirEntry && !m_shownId.empty() && dirEntry->entryObjectId() == m_shownId)
        m_configurationWidget->setConfigurationName(dirEntry->header()->name());
}

void MeasurementConfigurationDialog::onErrorOccurred(QString errorString)
{
    QMessageBox::critical(this, tr("Error Occurred"), errorString, QMessageBox::Ok);
    okButton()->setEnabled(false);
    done(-1);
}

void MeasurementConfigurationDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        setWindowTitle(QCoreApplication::translate("MeasurementConfigurationDialog", "Measurement Configuration"));
}

} // namespace vemi
