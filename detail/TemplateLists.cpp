/*
 * Keeps the editor's lists of standards, default tolerances and properties in step with the
 * template model. Each list is rebuilt from the model by its fill method, never patched row by
 * row. pick opens an ObjectPicker, and each object it fetches goes to the answer given, usually
 * one of the add methods, but only while the template it was picked for is still the one shown.
 * The add and remove methods change the model, refill or redraw the list, then emit sgModified,
 * and a removal also sends a status note.
 */
#include "detail/TemplateLists.h"

#include "common/ObjectPicker.h"
#include "common/PropertyList.h"
#include "host/widgets/StandardIcon.h"
#include "host/client/GeneralSettings.h"
#include "host/domain/ColorStandardsLibrary.h"
#include "host/domain/PropertyLibrary.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/Standard.h"
#include "host/domain/TagDefinition.h"
#include "host/domain/TagValue.h"
#include "host/domain/Tolerance.h"
#include "host/domain/ToleranceSet.h"
#include "host/store/GetMarloObjectResponse.h"
#include "host/store/HostMetaTypes.h"
#include "host/widgets/ImageRepository.h"
#include "host/widgets/SelectedPath.h"
#include "host/widgets/TagDisplayWidget.h"
#include "model/ConditionAgreement.h"
#include "model/QCJobTemplateModel.h"
#include "common/PellamSettingsKeys.h"

#include <QListWidget>
#include <QMessageBox>

#include <algorithm>

namespace vemi {

namespace {

// Only a fetch answer carries a picked object; the add methods for standards and tolerances ignore
// any other response.
bool isFetchAnswer(const std::shared_ptr<Response>& response)
{
    return std::dynamic_pointer_cast<GetMarloObjectResponse>(response) != nullptr;
}

// What one picker kind asks for; title is source text marked with QT_TRANSLATE_NOOP and is only
// translated when pick builds the request.
struct PickerText
{
    const char* title;
    const std::string& typeId;
    bool firstEntryOnly;
    int depth;
};

PickerText pickerText(TemplateLists::Picker picker)
{
    // Tolerance breaks out to the final return, which also serves any value outside the enum.
    switch (picker) {
    case TemplateLists::Picker::Standards:
        return {QT_TRANSLATE_NOOP("vemi::QCJobTemplateDetailWidget", "Add selected standard(s)"), Standard::typeId(),
                false, 2};
    case TemplateLists::Picker::StandardsLibrary:
        return {QT_TRANSLATE_NOOP("vemi::QCJobTemplateDetailWidget", "Add standards in selected library"),
                ColorStandardsLibrary::typeId(), true, 2};
    case TemplateLists::Picker::Properties:
        return {QT_TRANSLATE_NOOP("vemi::QCJobTemplateDetailWidget", "Select properties to insert"),
                TagDefinition::typeId(), false, 0};
    case TemplateLists::Picker::PropertyLibrary:
        return {QT_TRANSLATE_NOOP("vemi::QCJobTemplateDetailWidget", "Add properties in selected library"),
                PropertyLibrary::typeId(), true, 2};
    case TemplateLists::Picker::Tolerance:
        break;
    }
    return {QT_TRANSLATE_NOOP("vemi::QCJobTemplateDetailWidget", "Select a default tolerance"), ToleranceSet::typeId(),
            true, 0};
}

} // namespace

// Four remembered picker positions are read from their settings groups here and written back
// together by saveSelectedPaths.
TemplateLists::TemplateLists(MarloModel& store, std::shared_ptr<QCJobTemplateModel> model,
                             std::shared_ptr<GeneralSettings> generalSettings, Widgets widgets, QWidget* dialogParent)
    : QObject(dialogParent)
    , m_store(store)
    , m_model(std::move(model))
    , m_generalSettings(std::move(generalSettings))
    , m_widgets(widgets)
    , m_dialogParent(dialogParent)
    , m_libraryPath(ObjectPicker::loadPosition(PellamKeys::LibraryPathGroup))
    , m_standardPath(ObjectPicker::loadPosition(PellamKeys::StandardPathGroup))
    , m_tolerancePath(ObjectPicker::loadPosition(PellamKeys::TolerancePathGroup))
    , m_propertyPath(ObjectPicker::loadPosition(PellamKeys::PropertyPathGroup))
{
}

TemplateLists::~TemplateLists() = default;

// The standards library picker shares its place with the property pickers.
void TemplateLists::pick(Picker picker, Answer answer)
{
    const PickerText text = pickerText(picker);
    ObjectPicker::Request request;
    request.title = tr(text.title);
    request.typeId = text.typeId;
    request.firstEntryOnly = text.firstEntryOnly;
    request.depth = text.depth;
    if (m_generalSettings)
        request.dispatchers = m_generalSettings->dispatcherList();
    // A reference to the member, not a copy, so the position the picker leaves behind is the one
    // saveSelectedPaths writes. StandardsLibrary, Properties and PropertyLibrary all land on
    // m_propertyPath.
    std::shared_ptr<SelectedPath>& position = picker == Picker::Standards ? m_standardPath
        : picker == Picker::Tolerance                                     ? m_tolerancePath
                                                                          : m_propertyPath;
    // The objects come after the picker closed: the template they were
    // picked for may no longer be the one shown, and must not get them.
    const std::weak_ptr<QCJobTemplate> pickedFor = m_model->jobTemplate();
    // pickedFor is a weak pointer: if the template is gone lock() gives null and the object is
    // turned away just as when another template is shown.
    const auto answerIfShown = [this, pickedFor, answer = std::move(answer)](const std::shared_ptr<Response>& response) {
        const auto target = pickedFor.lock();
        if (target && target == m_model->jobTemplate())
            return answer(response);
        // The note names the object when the response is a fetch of a named object, and has an
        // empty name otherwise.
        const auto fetched = std::dynamic_pointer_cast<GetMarloObjectResponse>(response);
        const auto object = std::dynamic_pointer_cast<NamedObject>(fetched ? fetched->object() : nullptr);
        emit sgStatusMessage(tr("\"%1\" was not added: the job template it was chosen for is no longer shown.")
                                 .arg(object ? QString::fromStdString(object->name()) : QString()));
    };
    // Every position is saved whenever the picker calls back, and errors reach the status bar
    // prefixed with "Error: ".
    ObjectPicker::run(
        m_store, m_dialogParent, request, position, [this] { saveSelectedPaths(); }, this, answerIfShown,
        [this](const QString& message) { emit sgStatusMessage(tr("Error: %1").arg(message)); });
}

void TemplateLists::saveSelectedPaths() const
{
    ObjectPicker::savePosition(PellamKeys::LibraryPathGroup, m_libraryPath);
    ObjectPicker::savePosition(PellamKeys::StandardPathGroup, m_standardPath);
    ObjectPicker::savePosition(PellamKeys::TolerancePathGroup, m_tolerancePath);
    ObjectPicker::savePosition(PellamKeys::PropertyPathGroup, m_propertyPath);
}

// Clearing comes first, so an empty model leaves an empty list.
void TemplateLists::fillStandards()
{
    const auto standards = m_model->standards();
    m_widgets.standards->clear();
    if (standards.empty())
        return;
    const QIcon base = ImageRepository::instance().iconForType(Standard::typeId(), 1);
    for (const auto& standard : standards) {
        // Null entries get no row, so rows may be fewer than the model's standards.
        if (!standard)
            continue;
        auto* item = new QListWidgetItem(StandardIcon::of(base, *standard), QString::fromStdString(standard->name()));
        // The object rides on the row under Qt::UserRole, as a BaseObject pointer.
        item->setData(Qt::UserRole, QVariant::fromValue(std::shared_ptr<BaseObject>(standard)));
        m_widgets.standards->addItem(item);
    }
}

void TemplateLists::fillTolerances()
{
    const auto sets = m_model->sharedToleranceSets();
    m_widgets.tolerances->clear();
    if (sets.empty()) {
        // With no sets there is nothing to remove, so the remove button hides.
        m_widgets.removeTolerance->hide();
    } else {
        const QIcon icon = ImageRepository::instance().iconForType(Tolerance::typeId(), 0);
        for (const auto& set : sets) {
            // Unlike standards, a null set still gets a row, with empty text, so rows match the
            // model's sets one for one.
            auto* item = new QListWidgetItem(icon, set ? QString::fromStdString(set->name()) : QString());
            item->setData(Qt::UserRole, QVariant::fromValue(std::shared_ptr<BaseObject>(set)));
            m_widgets.tolerances->addItem(item);
        }
        m_widgets.removeTolerance->show();
    }
    // A template takes a second default set through this button, not a third.
    m_widgets.insertTolerance->setVisible(sets.size() < 2);
}

void TemplateLists::removeAllStandards()
{
    // Counted before the removal, for the note; an empty list gives "Removed 0 standards".
    const int count = int(m_model->standards().size());
    m_model->removeAllStandards();
    fillStandards();
    emit sgModified();
    emit sgStatusMessage(count == 1 ? tr("Removed 1 standard. Ctrl+Z brings it back.")
                                    : tr("Removed %1 standards. Ctrl+Z brings them back.").arg(count));
}

void TemplateLists::removeAllTolerances()
{
    const int count = int(m_model->sharedToleranceSets().size());
    m_model->removeAllToleranceSets();
    fillTolerances();
    emit sgModified();
    emit sgStatusMessage(count == 1 ? tr("Removed 1 default tolerance. Ctrl+Z brings it back.")
                                    : tr("Removed %1 default tolerances. Ctrl+Z brings them back.").arg(count));
}

// index is -1 when no row is selected; the button stays off while read-only whatever the
// selection.
void TemplateLists::propertyRowsSelected(int index)
{
    m_widgets.removeProperty->setEnabled(index >= 0 && !m_readOnly);
}

void TemplateLists::removeSelectedProperties()
{
    PropertyList properties(m_model->tagDefinitions(), m_model->tagValues());
    // The number removed is the drop in definitions: 5 before and 3 after gives "Removed 2
    // properties."
    const int before = int(properties.definitions().size());
    if (properties.removeRows(m_widgets.properties->getSelectedRows())) {
        storeProperties(properties, tr("Remove Property"));
        const int count = before - int(properties.definitions().size());
        emit sgStatusMessage(count == 1 ? tr("Removed 1 property. Ctrl+Z brings it back.")
                                        : tr("Removed %1 properties. Ctrl+Z brings them back.").arg(count));
    }
    // The button is turned off and the selection cleared even when nothing was removed.
    m_widgets.removeProperty->setEnabled(false);
    m_widgets.properties->clearSelections();
}

void TemplateLists::editProperty(int index)
{
    // Turned off before the read-only check, so an edit attempt always leaves it disabled.
    m_widgets.removeProperty->setEnabled(false);
    if (m_readOnly)
        return;
    PropertyList properties(m_model->tagDefinitions(), m_model->tagValues());
    // Stored only when editRow reports a change; a cancelled edit leaves the model untouched.
    if (properties.editRow(index, m_store, m_dialogParent))
        storeProperties(properties, tr("Edit Property Value"));
    m_widgets.properties->clearSelections();
}

void TemplateLists::storeProperties(const PropertyList& properties, const QString& stepName)
{
    // Definitions and values are set inside one edit call under the given step name, so both
    // change as one step.
    m_model->edit(stepName, TemplateState::Properties, {}, [&] {
        m_model->setTagDefinitions(properties.definitions());
        m_model->setTagValues(properties.values());
    });
    // The widget is redrawn from the list just stored, not read back from the model.
    m_widgets.properties->setTags(properties.values(), properties.definitions());
    emit sgModified();
}

bool TemplateLists::findConditionMismatch(const std::shared_ptr<ToleranceSet>& set,
                                                      QString* standardName, QString* standardCondition,
                                                      QString* toleranceCondition) const
{
    // The out parameters are written only when true is returned.
    const auto jobTemplate = m_model->jobTemplate();
    if (!jobTemplate)
        return false;
    const QString wanted = ConditionAgreement::ofToleranceSet(set);
    const auto standard = ConditionAgreement::firstDisagreeing(jobTemplate->standards(), wanted);
    if (!standard)
        return false;
    *standardName = QString::fromStdString(standard->name());
    *standardCondition = ConditionAgreement::ofStandard(standard);
    *toleranceCondition = wanted;
    return true;
}

bool TemplateLists::refuseDisagreeing(const std::vector<std::shared_ptr<Standard>>& standards)
{
    const auto jobTemplate = m_model->jobTemplate();
    if (!jobTemplate)
        return false;
    // Shared and private sets are pooled; ofToleranceSets picks the condition to hold and the set
    // it came from, whose name the message uses.
    auto sets = jobTemplate->sharedToleranceSets();
    const auto privateSets = jobTemplate->privateToleranceSets();
    sets.insert(sets.end(), privateSets.begin(), privateSets.end());
    std::shared_ptr<ToleranceSet> set;
    const QString wanted = ConditionAgreement::ofToleranceSets(sets, &set);
    const auto standard = ConditionAgreement::firstDisagreeing(standards, wanted);
    // False when every standard agrees, and also when there is no template.
    if (!standard)
        return false;
    QMessageBox::information(m_dialogParent, tr("Colorimetric Condition mismatch"),
                             tr("Your standard \"%1\" uses %2, while the default tolerance \"%3\" uses %4")
                                 .arg(QString::fromStdString(standard->name()), ConditionAgreement::ofStandard(standard),
                                      QString::fromStdString(set->name()), wanted),
                             QMessageBox::Ok);
    return true;
}

void TemplateLists::addTolerance(const std::shared_ptr<Response>& response)
{
    if (!isFetchAnswer(response))
        return;
    const auto set = ObjectPicker::answerObject<ToleranceSet>(response);
    // A fetch that holds no tolerance set only refreshes the list.
    if (!set) {
        fillTolerances();
        return;
    }
    QString standardName, standardCondition, toleranceCondition;
    if (findConditionMismatch(set, &standardName, &standardCondition, &toleranceCondition)) {
        QMessageBox::information(m_dialogParent, tr("Colorimetric Condition mismatch"),
                                 tr("Your standard \"%1\" uses %2, while the tolerance you want to add uses %3")
                                     .arg(standardName, standardCondition, toleranceCondition),
                                 QMessageBox::Ok);
        return;
    }
    // Appended to the shared sets; the private ones are left as they are.
    auto sets = m_model->sharedToleranceSets();
    sets.push_back(set);
    m_model->setSharedToleranceSets(sets);
    emit sgModified();
    fillTolerances();
}

void TemplateLists::addStandard(const std::shared_ptr<Response>& response)
{
    if (!isFetchAnswer(response))
        return;
    if (const auto standard = ObjectPicker::answerObject<Standard>(response)) {
        const auto standards = m_model->standards();
        // A standard counts as already present when one has the same name; such a standard is
        // neither checked nor added again.
        const bool known = std::any_of(standards.begin(), standards.end(), [&standard](const auto& s) {
            return s && s->name() == standard->name();
        });
        if (!known && refuseDisagreeing({standard})) {
            fillStandards();
            return;
        }
        if (!known)
            m_model->addStandard(standard);
        emit sgModified();
    }
    // Refreshed on every fetch answer, whether the standard was added, known or absent.
    fillStandards();
}

void TemplateLists::addStandardsLibrary(const std::shared_ptr<Response>& response)
{
    if (!isFetchAnswer(response))
        return;
    const auto library = ObjectPicker::answerObject<ColorStandardsLibrary>(response);
    if (library && !refuseDisagreeing(library->standards())) {
        // Counted before the library replaces the standards, for the note.
        const int replaced = int(m_model->standards().size());
        m_model->setStandardsFromLibrary(library);
        emit sgModified();
        // The note appears only when standards were replaced and the library brings some:
        // replacing 3 with a library of 4 says "replaced 3 standards".
        if (replaced > 0 && !library->standards().empty())
            emit sgStatusMessage(
                replaced == 1 ? tr("The library's standards replaced 1 standard. Ctrl+Z brings it back.")
                              : tr("The library's standards replaced %1 standards. Ctrl+Z brings them back.")
                                    .arg(replaced));
    }
    fillStandards();
}

void TemplateLists::addProperty(const std::shared_ptr<Response>& response)
{
    PropertyList properties(m_model->tagDefinitions(), m_model->tagValues());
    // storeProperties runs only when add reports that the list changed.
    if (properties.add(ObjectPicker::answerObject<TagDefinition>(response)))
        storeProperties(properties, tr("Add Property"));
}

void TemplateLists::addPropertyLibrary(const std::shared_ptr<Response>& response)
{
    const auto library = ObjectPicker::answerObject<PropertyLibrary>(response);
    if (!library)
        return;
    PropertyList properties(m_model->tagDefinitions(), m_model->tagValues());
    // Every property is offered to add, and the whole library is stored as one step even if add
    // takes none.
    for (const auto& property : library->properties())
        properties.add(property);
    storeProperties(properties, tr("Add Property Library"));
}

} // namespace vemi
