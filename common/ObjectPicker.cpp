/*
 * Runs the host's object browser modally, turns each chosen entry into a later fetch whose result
 * reaches the caller's callbacks, and keeps the browser's last place in QSettings between runs. In
 * run, position is both input and output: the browser opens there, and on OK it is replaced before
 * onAccepted runs, so onAccepted can pass the new place to savePosition. loadPosition and
 * savePosition read and write the same two keys under one group.
 */
#include "common/ObjectPicker.h"

#include "host/domain/GlobalDirEntry.h"
#include "host/store/EntryObjectFetch.h"
#include "host/store/ErrorInfo.h"
#include "host/store/GetMarloObjectResponse.h"
#include "host/widgets/ObjectBrowserDialog.h"
#include "host/widgets/SelectedPath.h"
#include "common/PellamSettingsKeys.h"

#include <QSettings>

namespace vemi {

bool ObjectPicker::run(MarloModel& store, QWidget* parent, const Request& request,
                       std::shared_ptr<SelectedPath>& position, const std::function<void()>& onAccepted,
                       QObject* context, OnAnswer onAnswer, OnFailure onFailure)
{
    ObjectBrowserDialog dialog(store, parent);
    // The browser is limited to the request's single type id.
    dialog.initialize(true, false, {request.typeId}, request.title, false);
    dialog.setDispatcherList(request.dispatchers);
    dialog.setLastSelectedPath(position);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Replaced before onAccepted runs, so that callback sees the new place.
    position = dialog.lastSelectedPath();
    if (onAccepted)
        onAccepted();
    const auto entries = dialog.selectedDirEntries();
    for (const auto& entry : entries) {
        if (entry) {
            // The entry names its own store, so an object chosen in another
            // store is fetched from there.
            EntryObjectFetch::fetch(
                store, *entry, std::string(), context,
                [onAnswer](const std::shared_ptr<BaseObject>& object) {
                    onAnswer(std::make_shared<GetMarloObjectResponse>(object));
                },
                [onFailure](const std::shared_ptr<ErrorInfo>& error) {
                    // A failure that comes without error info gets a fixed message.
                    onFailure(error ? error->message() : QStringLiteral("Cannot fetch an object."));
                },
                request.depth > 0 ? request.depth : 1);
        }
        // Checked after the null test, so with firstEntryOnly a null first entry ends the loop
        // without any fetch.
        if (request.firstEntryOnly)
            break;
    }
    return true;
}

std::shared_ptr<SelectedPath> ObjectPicker::loadPosition(const QString& group)
{
    QSettings settings;
    settings.beginGroup(group);
    const QString path = settings.value(PellamKeys::LastSelectedPath).toString();
    const QString dispatcherId = settings.value(PellamKeys::DispatcherId).toString();
    settings.endGroup();
    // Missing keys read as empty strings, yet a SelectedPath is always made, so the result is
    // never null.
    return std::make_shared<SelectedPath>(dispatcherId.toStdString(), SelectedPath::pathFromString(path.toStdString()));
}

void ObjectPicker::savePosition(const QString& group, const std::shared_ptr<SelectedPath>& position)
{
    // A null position leaves whatever was stored before.
    if (!position)
        return;
    QSettings settings;
    settings.beginGroup(group);
    settings.setValue(PellamKeys::LastSelectedPath, QString::fromStdString(SelectedPath::pathToString(position->path())));
    settings.setValue(PellamKeys::DispatcherId, QString::fromStdString(position->dispatcherId()));
    settings.endGroup();
}

} // namespace vemi
