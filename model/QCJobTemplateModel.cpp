/*
 * Keeps the edits of the open QC job template undoable. Every mutator passes its change to edit or
 * record, which captures a TemplateState of the named parts and checkpoints before and after the
 * change and pushes a TemplateEditStep onto that template's stack in TemplateHistory. m_editDepth
 * folds nested edits into the outermost one. m_run numbers runs of description typing or key moves
 * of one area, so that their steps share a run number. Saving sends an UpdateObject through
 * CommandSender; when the store answers, the history change count taken at sending time is marked
 * as stored.
 */
#include "model/QCJobTemplateModel.h"

#include "host/domain/CheckPoint.h"
#include "host/domain/CheckPointCouple.h"
#include "host/domain/ColorStandardsLibrary.h"
#include "host/store/CommandSender.h"
#include "host/store/ErrorInfo.h"
#include "host/store/GetMarloObjects.h"
#include "host/domain/Header.h"
#include "host/store/MarloModel.h"
#include "host/domain/Position.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/SchematicImage.h"
#include "host/domain/Size.h"
#include "host/domain/TagDefinition.h"
#include "host/domain/TagValue.h"
#include "host/store/UpdateObject.h"
#include "model/AreaSamples.h"
#include "model/TemplateEditStep.h"
#include "model/TemplateHistory.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QRect>
#include <QUndoStack>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Match-point tags given to the first and second member of a couple; decoupling clears them and
// swapping reassigns them by new position.
const char* const firstMatchPoint = "<CP1>";
const char* const secondMatchPoint = "<CP2>";

// One block copy: a schematic may hold 10 MB.
std::vector<unsigned char> toBytes(const QByteArray& bytes)
{
    // The vector is sized from the array, and the copy is skipped for an empty array, so an empty
    // PNG gives an empty vector.
    std::vector<unsigned char> result(std::size_t(bytes.size()));
    if (!bytes.isEmpty())
        std::memcpy(result.data(), bytes.constData(), result.size());
    return result;
}

// The text after the last "." of the path, or the whole path without one.
std::string formatOfPath(const QString& path)
{
    // "C:/pics/plan.png" gives "png", with case kept; "plan" gives "plan".
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? path : path.mid(dot + 1)).toStdString();
}

} // namespace

// m_template stays null until setJobTemplate; edit and record do nothing until then.
QCJobTemplateModel::QCJobTemplateModel(vemi::MarloModel& store)
    : m_store(store)
    , m_history(std::make_unique<TemplateHistory>())
{
}

QCJobTemplateModel::~QCJobTemplateModel() = default;

// Member-function pointers are adapted to the sender's callbacks by capturing this. Without
// onError, the error callback stays empty. The command goes to m_store with an empty string as its
// second argument.
void QCJobTemplateModel::runCommand(std::shared_ptr<vemi::Command> command, ResponseHandler onResponse,
                                    ErrorHandler onError)
{
    vemi::CommandSender::OnError errorHandler;
    if (onError)
        errorHandler = [this, onError](const std::shared_ptr<vemi::ErrorInfo>& error) { (this->*onError)(error); };
    vemi::CommandSender::send(m_store, std::string(), std::move(command), this,
                              [this, onResponse](const std::shared_ptr<vemi::Response>& response) {
                                  (this->*onResponse)(response);
                              },
                              errorHandler);
}

void QCJobTemplateModel::setJobTemplate(std::shared_ptr<vemi::QCJobTemplate> jobTemplate)
{
    // The libraries request goes out before the template is replaced; its answer reaches
    // onLibrariesReceived, which does nothing.
    auto request = std::make_shared<vemi::GetMarloObjects>();
    request->setType(vemi::ColorStandardsLibrary::typeId());
    runCommand(request, &QCJobTemplateModel::onLibrariesReceived);
    m_template = std::move(jobTemplate);
    // Typing in the new template gets a fresh run number, so it never shares a run with typing in
    // the previous template.
    endTyping();
    m_history->show(m_template);
}

void QCJobTemplateModel::edit(const QString& text, TemplateState::Parts parts,
                              const std::vector<std::shared_ptr<vemi::CheckPoint>>& touched,
                              const std::function<void()>& change)
{
    record(text, parts, touched, change, {});
}

void QCJobTemplateModel::record(const QString& text, TemplateState::Parts parts,
                                const std::vector<std::shared_ptr<vemi::CheckPoint>>& touched,
                                const std::function<void()>& change, TemplateEditStep::Run run)
{
    if (!m_template)
        return;
    // Inside an outer edit, the change only runs. The outer call's before and after states span
    // every nested change, which is how the inner addCheckPoint of addCheckPointLikeTheLast
    // becomes part of a single step.
    if (m_editDepth > 0) {
        change();
        return;
    }
    // Depth increments on construction and decrements in its destructor, so m_editDepth returns to
    // its earlier value even when change throws.
    struct Depth
    {
        int& depth;
        explicit Depth(int& d) : depth(++d) {}
        ~Depth() { --depth; }
    };
    // The state must be taken before change runs. Only parts and the touched checkpoints are
    // captured, so anything change alters outside them is in neither state.
    TemplateState before = TemplateState::capture(*m_template, parts, touched);
    {
        const Depth running(m_editDepth);
        change();
    }
    // A run number of 0 marks an ordinary step (the {} run that edit passes), and such a step ends
    // the current run. With m_run 5, two setDescription calls both carry run 5; a setEnableRepeat
    // between them calls endTyping, and the second then carries run 6.
    if (!run.number)
        endTyping();
    TemplateState after = TemplateState::capture(*m_template, parts, touched);
    // The step carries this callback, so undoing or redoing it reaches onStepRestored.
    const auto restored = [this](const std::shared_ptr<vemi::QCJobTemplate>& jobTemplate,
                                 TemplateState::Parts changed) { onStepRestored(jobTemplate, changed); };
    m_history->stackOf(m_template)->push(
        new TemplateEditStep(text, m_template, std::move(before), std::move(after), restored, run));
}

void QCJobTemplateModel::endTyping()
{
    // The next Typing or AreaKeys step gets a number no earlier step has. m_run starts at 1 and
    // only grows, so it never equals 0, the number of an ordinary step.
    ++m_run;
}

void QCJobTemplateModel::onStepRestored(const std::shared_ptr<vemi::QCJobTemplate>& jobTemplate,
                                        TemplateState::Parts parts)
{
    // Typing after an undo or redo starts a new run instead of joining a step from before the
    // restore.
    endTyping();
    // The history keeps a stack for each edited template; restoring a template that is not the
    // current one emits nothing.
    if (jobTemplate == m_template)
        emit sgTemplateRestored(parts);
}

std::shared_ptr<vemi::QCJobTemplate> QCJobTemplateModel::jobTemplate() const
{
    return m_template;
}

void QCJobTemplateModel::notifyMeasurementConfigLoaded()
{
    emit sgMeasurementConfigLoaded();
}

void QCJobTemplateModel::saveJobTemplate()
{
    auto update = std::make_shared<vemi::UpdateObject>();
    update->setObject(std::static_pointer_cast<vemi::BaseObject>(m_template));
    // Remembers which template was sent and its change count at that moment. The weak pointer lets
    // that template be destroyed before the answer arrives.
    m_storing = m_template;
    m_storingAt = m_history->changeCount(m_template);
    runCommand(update, &QCJobTemplateModel::onTemplateSaved, &QCJobTemplateModel::onTemplateSaveError);
}

void QCJobTemplateModel::onLibrariesReceived(std::shared_ptr<vemi::Response>)
{
}

// What the store holds now is the template as it was sent: that state of
// its history is the saved one, unless the user went on editing, undoing or
// redoing meanwhile.
void QCJobTemplateModel::onTemplateSaved(std::shared_ptr<vemi::Response>)
{
    // If the sent template no longer exists, nothing is marked.
    if (const auto stored = m_storing.lock())
        m_history->markStored(stored, m_storingAt);
}

// The editor believes a cleared picture is stored; it must hear otherwise.
void QCJobTemplateModel::onTemplateSaveError(std::shared_ptr<vemi::ErrorInfo> error)
{
    // A null error gives an empty message.
    emit sgTemplateSaveFailed(error ? error->message() : QString());
}

void QCJobTemplateModel::setDescription(const std::string& description)
{
    // Description steps carry the current run and so do not call endTyping; consecutive keystrokes
    // share one run number.
    record(tr("Edit Description"), TemplateState::Description, {},
           [&] { m_template->header()->setDescription(description); },
           {TemplateEditStep::Run::Typing, m_run});
}

std::vector<std::shared_ptr<vemi::TagDefinition>> QCJobTemplateModel::tagDefinitions() const
{
    return m_template->tagDefinitions();
}

void QCJobTemplateModel::setTagDefinitions(const std::vector<std::shared_ptr<vemi::TagDefinition>>& definitions)
{
    edit(tr("Change Properties"), TemplateState::Properties, {}, [&] { m_template->setTagDefinitions(definitions); });
}

std::vector<std::shared_ptr<vemi::TagValue>> QCJobTemplateModel::tagValues() const
{
    return m_template->tagValues();
}

void QCJobTemplateModel::setTagValues(const std::vector<std::shared_ptr<vemi::TagValue>>& values)
{
    edit(tr("Change Properties"), TemplateState::Properties, {}, [&] { m_template->setTagValues(values); });
}

void QCJobTemplateModel::setEnableRepeat(bool enable)
{
    // The step's name follows the new value.
    edit(enable ? tr("Turn Repeat On") : tr("Turn Repeat Off"), TemplateState::Repeat, {},
         [&] { m_template->setEnableRepeat(enable); });
}

// --- Check list -------------------------------------------------------------
// Every change edits a copy of the item list and writes it back whole, and
// replaces a couple instead of changing it, as the history expects.

bool QCJobTemplateModel::isItemIndex(int index) const
{
    // A negative index fails the first test before the cast to size_t.
    return index >= 0 && size_t(index) < m_template->checkListItems().size();
}

bool QCJobTemplateModel::isCheckPointIndex(int index) const
{
    // Checkpoint indices count couple members, unlike item indices: [A, couple(B, C)] has 2 items
    // and 3 checkpoints.
    return index >= 0 && index < checkPointCount();
}

std::shared_ptr<vemi::CheckPointCouple> QCJobTemplateModel::coupleAt(int index) const
{
    if (!isItemIndex(index))
        return nullptr;
    // The cast gives null when the item is a single checkpoint.
    return std::dynamic_pointer_cast<vemi::CheckPointCouple>(m_template->checkListItems()[size_t(index)]);
}

int QCJobTemplateModel::checkPointCount() const
{
    return int(m_template->checkPointCount());
}

std::shared_ptr<vemi::CheckPoint> QCJobTemplateModel::checkPointAt(int index) const
{
    // A null result, whether from a negative index or from the template, is reported as
    // std::out_of_range.
    auto checkPoint = index < 0 ? nullptr : m_template->checkPointAt(size_t(index));
    if (!checkPoint)
        throw std::out_of_range("invalid vector<T> subscript");
    return checkPoint;
}

int QCJobTemplateModel::checkZoneIndex(const std::shared_ptr<vemi::CheckPoint>& checkPoint) const
{
    return int(m_template->checkZoneIndex(checkPoint));
}

std::shared_ptr<vemi::CheckPoint> QCJobTemplateModel::addCheckPoint(const QString& name)
{
    // The checkpoint is built before the step; only its insertion into the list happens inside the
    // recorded change.
    auto checkPoint = std::make_shared<vemi::CheckPoint>();
    checkPoint->setName(name.toStdString());
    checkPoint->setPosition(std::make_shared<vemi::Position>());
    checkPoint->setSize(std::make_shared<vemi::Size>());
    checkPoint->setSchematicImage(std::make_shared<vemi::SchematicImage>());
    edit(tr("Add Checkpoint"), TemplateState::CheckList, {}, [&] {
        auto items = m_template->checkListItems();
        items.push_back(checkPoint);
        m_template->setCheckListItems(items);
    });
    // Emitted even when this runs nested inside another edit.
    emit sgSetTemplateSavable();
    return checkPoint;
}

std::shared_ptr<vemi::CheckPoint> QCJobTemplateModel::addCheckPointLikeTheLast(const QString& name)
{
    // The count is taken before adding, so count - 1 is the last existing checkpoint. With 3
    // checkpoints, settings come from checkpoint 2, and the new one becomes checkpoint 3.
    const int count = checkPointCount();
    std::shared_ptr<vemi::CheckPoint> checkPoint;
    edit(tr("Add Checkpoint"), TemplateState::CheckList, {}, [&] {
        // m_editDepth is above 0 here, so addCheckPoint's own edit runs its change without
        // recording a separate step.
        checkPoint = addCheckPoint(name);
        // A couple before it holds two checkpoints but only one row.
        if (count == 0)
            return;
        const auto previous = checkPointAt(count - 1);
        checkPoint->setStandard(previous->standard());
        // The choice comes with the standard: a new checkpoint is automatic
        // by default, and the dialog would show (and keep) "Auto Select".
        checkPoint->setAutoStandard(previous->autoStandard());
        checkPoint->setTagDefinitions(previous->tagDefinitions());
        checkPoint->setTagValues(previous->tagValues());
        // Skippability is copied only when set, leaving the new checkpoint's default otherwise.
        if (previous->skippable())
            checkPoint->setSkippable(true);
    });
    return checkPoint;
}

void QCJobTemplateModel::renameCheckPoint(int index, const QString& name)
{
    const auto checkPoint = checkPointAt(index);
    // Empty parts with checkPoint as touched: only that checkpoint's state enters the step.
    edit(tr("Rename Checkpoint"), {}, {checkPoint}, [&] { checkPoint->setName(name.toStdString()); });
    emit sgSetTemplateSavable();
}

void QCJobTemplateModel::removeCheckListItem(int index)
{
    if (!isItemIndex(index))
        return;
    // The step is named after the kind of item removed.
    const bool couple = coupleAt(index) != nullptr;
    edit(couple ? tr("Delete Couple") : tr("Delete Checkpoint"), TemplateState::CheckList, {}, [&] {
        auto items = m_template->checkListItems();
        items.erase(items.begin() + index);
        m_template->setCheckListItems(items);
    });
    emit sgSetTemplateSavable();
}

void QCJobTemplateModel::swapCheckListItems(int a, int b)
{
    if (!isItemIndex(a) || !isItemIndex(b))
        return;
    edit(tr("Move Checkpoint"), TemplateState::CheckList, {}, [&] {
        auto items = m_template->checkListItems();
        std::swap(items[size_t(a)], items[size_t(b)]);
        m_template->setCheckListItems(items);
    });
}

void QCJobTemplateModel::moveCheckListItem(int from, int to)
{
    if (from == to || !isItemIndex(from) || !isItemIndex(to))
        return;
    edit(tr("Move Checkpoint"), TemplateState::CheckList, {}, [&] {
        // From 0 to 2 in [A, B, C, D]: erasing A gives [B, C, D], and inserting at 2 gives [B, C,
        // A, D], so A stands at index 2.
        auto items = m_template->checkListItems();
        const auto item = items[size_t(from)];
        items.erase(items.begin() + from);
        items.insert(items.begin() + to, item);
        m_template->setCheckListItems(items);
    });
}

int QCJobTemplateModel::coupleCheckPoints(int first, int second, const std::string& name)
{
    // first and second are checkpoint indices, not item indices.
    if (first == second || !isCheckPointIndex(first) || !isCheckPointIndex(second))
        return -1;
    const auto a = checkPointAt(first);
    const auto b = checkPointAt(second);
    auto items = m_template->checkListItems();
    // A member of a couple is no item of its own; coupling it again would
    // put it into the check list twice.
    const auto position = std::find(items.begin(), items.end(), a);
    // Both must be items of their own; a member of a couple is not found among the items and is
    // refused.
    if (position == items.end() || std::find(items.begin(), items.end(), b) == items.end())
        return -1;

    // a and b are touched because their match points change. For items [A, B, C], coupling A and C
    // gives [couple, A, B, C] and then [couple, B].
    edit(tr("Couple Checkpoints"), TemplateState::CheckList, {a, b}, [&] {
        a->setMatchPoint(firstMatchPoint);
        b->setMatchPoint(secondMatchPoint);
        auto couple = std::make_shared<vemi::CheckPointCouple>();
        couple->setName(name);
        couple->setCheckPoints({a, b});
        items.insert(position, couple);
        m_template->setCheckListItems(items);
        // Removal happens after the insert and re-reads the list from the template; only the
        // single entries of a and b go, and the couple stays where a stood.
        removeCheckPointItem(a);
        removeCheckPointItem(b);
    });
    emit sgSetTemplateSavable();
    // The checkpoint index first is returned unchanged.
    return first;
}

void QCJobTemplateModel::removeCheckPointItem(const std::shared_ptr<vemi::CheckPoint>& checkPoint)
{
    auto items = m_template->checkListItems();
    // The erase-remove pass drops every entry equal to the pointer; couples holding it are
    // different items and stay.
    items.erase(std::remove(items.begin(), items.end(), checkPoint), items.end());
    m_template->setCheckListItems(items);
    emit sgSetTemplateSavable();
}

void QCJobTemplateModel::decoupleCheckPoints(int index)
{
    const auto couple = coupleAt(index);
    if (!couple)
        return;
    // The members are passed as touched so that their cleared match points are captured.
    edit(tr("Decouple Checkpoints"), TemplateState::CheckList, couple->checkPoints(), [&] {
        auto items = m_template->checkListItems();
        std::vector<std::shared_ptr<vemi::CheckListItem>> members;
        for (const auto& member : couple->checkPoints()) {
            // Null members are skipped and not put back into the list.
            if (!member)
                continue;
            member->setMatchPoint(std::string());
            members.push_back(member);
        }
        // The members take the couple's place: [X, couple(A, B), Y] at index 1 becomes [X, A, B,
        // Y].
        const auto position = items.erase(items.begin() + index);
        items.insert(position, members.begin(), members.end());
        m_template->setCheckListItems(items);
    });
    emit sgSetTemplateSavable();
}

void QCJobTemplateModel::swapCoupledCheckPoints(int index)
{
    const auto couple = coupleAt(index);
    if (!couple)
        return;
    auto items = m_template->checkListItems();
    auto members = couple->checkPoints();
    // Only a couple of exactly two non-null members is swapped; anything else is left unchanged.
    if (members.size() != 2 || !members[0] || !members[1])
        return;
    // The swap happens before the step, so the touched list already names the members in their new
    // order.
    std::swap(members[0], members[1]);
    edit(tr("Swap Coupled Checkpoints"), TemplateState::CheckList, members, [&] {
        // A new couple object replaces the old one instead of the old one being changed.
        auto swapped = std::make_shared<vemi::CheckPointCouple>();
        swapped->setName(couple->name());
        swapped->setCheckPoints(members);
        members[0]->setMatchPoint(firstMatchPoint);
        members[1]->setMatchPoint(secondMatchPoint);
        items[size_t(index)] = swapped;
        m_template->setCheckListItems(items);
    });
    emit sgSetTemplateSavable();
}

// --- Schematic pictures -----------------------------------------------------

std::shared_ptr<vemi::SchematicImage> QCJobTemplateModel::templateSchematic()
{
    // Called inside the recorded change of storeSchematicImage, so creating the picture is part of
    // that step.
    if (!m_template->schematicImage())
        m_template->setSchematicImage(std::make_shared<vemi::SchematicImage>());
    return m_template->schematicImage();
}

bool QCJobTemplateModel::readSchematicFile(const QString& path, std::vector<unsigned char>* bytes,
                                           QString* errorMessage)
{
    // Writes the message only when a target is given and always returns false, so each check below
    // is one line.
    const auto fail = [&](const QString& cause) {
        if (errorMessage)
            *errorMessage = tr("Could not read the schematic image %1: %2").arg(path, cause);
        return false;
    };
    // Checked before opening: opening a pipe waits for a writer, and a
    // device may never end.
    const QFileInfo info(path);
    if (!info.exists())
        return fail(tr("No such file."));
    if (info.isDir())
        return fail(tr("It is a directory."));
    if (!info.isFile())
        return fail(tr("It is not a regular file."));
    const QString tooLarge = tr("It is larger than %1 bytes.").arg(MaximumSchematicFileBytes);
    // QFileInfo::size is read before opening and is compared against the limit again nowhere else;
    // the one-byte probe below covers growth.
    if (info.size() > MaximumSchematicFileBytes)
        return fail(tooLarge);
    QFile file(path);
    // Unbuffered, so the read goes straight into the vector without an intermediate buffer.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    // Read straight into the vector the template keeps: no copy of 10 MB.
    std::vector<unsigned char> read(std::size_t(info.size()));
    const qint64 count = file.read(reinterpret_cast<char*>(read.data()), qint64(read.size()));
    if (count < 0)
        return fail(file.errorString());
    // A file that shrank since the size check yields fewer bytes: 1000 expected and 600 read
    // leaves 600.
    read.resize(std::size_t(count));
    // The size was checked before reading; a file that grew since is refused
    // rather than read on.
    char extra = 0;
    // A one-byte probe; anything beyond the checked size fails the read.
    if (file.read(&extra, 1) > 0)
        return fail(tr("It changed while it was read."));
    // Covers both a zero-size file and one that was emptied between the size check and the read.
    if (read.empty())
        return fail(tr("The file is empty."));
    *bytes = std::move(read);
    return true;
}

bool QCJobTemplateModel::loadSchematicImage(const QString& name, const QString& path, QString* errorMessage)
{
    std::vector<unsigned char> bytes;
    // On failure, no step is recorded and the stored picture stays as it was.
    if (!readSchematicFile(path, &bytes, errorMessage))
        return false;
    storeSchematicImage(name, path, std::move(bytes));
    return true;
}

void QCJobTemplateModel::storeSchematicImage(const QString& name, const QString& path,
                                             std::vector<unsigned char> bytes)
{
    edit(tr("Choose Schematic"), TemplateState::Schematic, {}, [&] {
        const auto image = templateSchematic();
        image->setFormat(formatOfPath(path));
        image->setName(name.toStdString());
        image->setOriginalFilename(path.toStdString());
        // The bytes are moved into the picture; the caller's vector is consumed.
        image->setImageData(std::move(bytes));
    });
}

void QCJobTemplateModel::clearSchematicImage()
{
    edit(tr("Clear Schematic"), TemplateState::Schematic, {}, [&] {
        // Only the image data is emptied; format, name and original filename remain. Without a
        // picture, the step is still recorded and the template still saved.
        if (const auto image = m_template->schematicImage())
            image->setImageData({});
    });
    // The save follows the step at once; a refusal reaches the editor through
    // sgTemplateSaveFailed.
    saveJobTemplate();
}

bool QCJobTemplateModel::setCheckPointImage(int index, const QPixmap& area, const QRect& rect)
{
    return storeArea(tr("Take Area"), index, area, rect, {});
}

bool QCJobTemplateModel::moveCheckPointArea(int index, const QPixmap& area, const QRect& rect)
{
    // A move of another area ends the run. Moves on checkpoint 4, 4, 4 share one run number, and a
    // move on 5 starts a new one.
    if (index != m_keyMovedCheckPoint)
        endTyping();
    m_keyMovedCheckPoint = index;
    return storeArea(tr("Move Area"), index, area, rect, {TemplateEditStep::Run::AreaKeys, m_run});
}

bool QCJobTemplateModel::storeArea(const QString& text, int index, const QPixmap& area, const QRect& rect,
                                   TemplateEditStep::Run run)
{
    // This may throw before anything is encoded or recorded.
    const auto checkPoint = checkPointAt(index);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // An empty area would replace the checkpoint's cut-out by nothing.
    if (!area.save(&buffer, "PNG", -1))
        return false;
    // Empty parts with the checkpoint as touched: its image, position and size are restored
    // together by undo.
    record(text, {}, {checkPoint}, [&] {
        if (!checkPoint->schematicImage())
            checkPoint->setSchematicImage(std::make_shared<vemi::SchematicImage>());
        const auto image = checkPoint->schematicImage();
        image->setFormat("PNG");
        image->setImageData(toBytes(png));
        // rect supplies both the position (x, y) and the size (width, height).
        checkPoint->setPosition(std::make_shared<vemi::Position>(rect.x(), rect.y()));
        checkPoint->setSize(std::make_shared<vemi::Size>(rect.width(), rect.height()));
        // The check compares the area's pixels with the picture: they are at hand now.
        AreaSamples::instance().remember(image->sharedImageData(), area.toImage());
    }, run);
    emit sgSetTemplateSavable();
    return true;
}

// --- Standards, tolerances, measurement configuration -----------------------

std::vector<std::shared_ptr<vemi::Standard>> QCJobTemplateModel::standards() const
{
    return m_template->standards();
}

void QCJobTemplateModel::addStandard(const std::shared_ptr<vemi::Standard>& standard)
{
    // The editors and the stored template expect every entry to be a standard.
    if (!standard)
        return;
    edit(tr("Add Standard"), TemplateState::Standards, {}, [&] {
        auto list = m_template->standards();
        list.push_back(standard);
        m_template->setStandards(list);
    });
}

void QCJobTemplateModel::setStandardsFromLibrary(const std::shared_ptr<vemi::ColorStandardsLibrary>& library)
{
    // A null library is treated like one without standards: no step is recorded.
    const auto list = library ? library->standards() : std::vector<std::shared_ptr<vemi::Standard>>();
    if (!list.empty())
        edit(tr("Add Standards Library"), TemplateState::Standards, {}, [&] { m_template->setStandards(list); });
}

void QCJobTemplateModel::removeAllStandards()
{
    edit(tr("Remove All Standards"), TemplateState::Standards, {}, [&] { m_template->setStandards({}); });
}

std::vector<std::shared_ptr<vemi::ToleranceSet>> QCJobTemplateModel::sharedToleranceSets() const
{
    return m_template->sharedToleranceSets();
}

void QCJobTemplateModel::setSharedToleranceSets(const std::vector<std::shared_ptr<vemi::ToleranceSet>>& sets)
{
    edit(tr("Add Default Tolerance"), TemplateState::Tolerances, {},
         [&] { m_template->setSharedToleranceSets(sets); });
}

void QCJobTemplateModel::removeAllToleranceSets()
{
    edit(tr("Remove All Tolerances"), TemplateState::Tolerances, {}, [&] {
        // Both lists are emptied in one step, so a single undo restores both.
        m_template->setSharedToleranceSets({});
        m_template->setPrivateToleranceSets({});
    });
}

std::shared_ptr<vemi::MeasurementConfiguration> QCJobTemplateModel::measurementConfiguration() const
{
    return m_template->measurementConfiguration();
}

void QCJobTemplateModel::setMeasurementConfiguration(
    const std::shared_ptr<vemi::MeasurementConfiguration>& configuration)
{
    edit(tr("Choose Measurement Configuration"), TemplateState::Configuration, {},
         [&] { m_template->setMeasurementConfiguration(configuration); });
    // Emitted after the step is recorded, also when this runs nested inside another edit.
    emit sgMeasurementConfigLoaded();
}
