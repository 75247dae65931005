/*
 * Writes recovery copies of edited templates of one store after a quiet delay. Each edited
 * template gets a single-shot timer, kept in m_pending under the template's address, and each edit
 * restarts it. When the timer fires, writeNow asks the locate callback where the template sits,
 * fills a RecoveryCopy and hands it to the writer. m_touched collects the ids written or adopted
 * so discardAll can remove their files. m_moves pairs a file about to be written with an older
 * file that is removed once the writer reports the new one written.
 */
#include "recovery/RecoveryAutosave.h"
#include "recovery/TemplateFreeze.h"

#include "host/domain/ObjectCodec.h"
#include "host/domain/QCJobTemplate.h"

#include <QDateTime>
#include <QTimer>

namespace vemi {

RecoveryAutosave::RecoveryAutosave(QString storeId, Locate locate, RecoveryFolder folder, QObject* parent)
    : QObject(parent)
    , m_storeId(std::move(storeId))
    , m_locate(std::move(locate))
    , m_writer(std::move(folder))
{
    connect(&m_writer, &RecoveryWriter::sgWritten, this, &RecoveryAutosave::onWritten);
    // The writer's first argument, a path, is dropped; only its message is passed on.
    connect(&m_writer, &RecoveryWriter::sgFailed, this,
            [this](const QString&, const QString& message) { emit sgFailed(message); });
}

RecoveryAutosave::~RecoveryAutosave() = default;

void RecoveryAutosave::templateEdited(const std::shared_ptr<QCJobTemplate>& jobTemplate)
{
    if (!jobTemplate)
        return;
    auto found = m_pending.find(jobTemplate.get());
    // Entries are keyed by address, and a freed template's address may be reused by a new one. If
    // the stored weak pointer no longer locks to this template, the old entry is replaced.
    if (found == m_pending.end() || found->second.jobTemplate.lock() != jobTemplate) {
        if (found != m_pending.end())
            stopTimer(found->first);
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        std::weak_ptr<QCJobTemplate> weak = jobTemplate;
        // Holding only a weak pointer means a pending timer does not keep the template alive. If
        // the template is gone when the timer fires, nothing is written.
        connect(timer, &QTimer::timeout, this, [this, weak]() {
            if (const auto alive = weak.lock())
                writeNow(alive);
        });
        found = m_pending.emplace(jobTemplate.get(), Pending{weak, timer}).first;
    }
    // start() restarts a running timer, so each edit pushes the write back. With a 3000 ms delay,
    // edits at 0 and 2000 ms write once at 5000 ms.
    found->second.timer->start(m_delayMs);
}

void RecoveryAutosave::writeNow(const std::shared_ptr<QCJobTemplate>& jobTemplate)
{
    // Removes any pending delay, so a direct call is not followed by a second write when that
    // timer would have fired.
    stopTimer(jobTemplate.get());
    const std::optional<Place> place = m_locate(jobTemplate);
    // When locate reports no place, the template is not recorded in m_touched either.
    if (!place)
        return;
    RecoveryCopy fields;
    fields.storeId = m_storeId;
    fields.templateId = jobTemplate->id();
    fields.name = QString::fromStdString(jobTemplate->name());
    fields.folderId = place->folderId;
    fields.folderPath = place->folderPath;
    fields.storedRevision = jobTemplate->storedRevision();
    fields.taken = QDateTime::currentDateTimeUtc();
    // Recorded whether or not the write later succeeds, so discardAll still tries to remove the
    // file.
    m_touched.insert(fields.templateId);
    // The GUI thread copies only what the editor changes in place; the
    // writer's worker encodes the copy.
    fields.jobTemplate = TemplateFreeze::of(*jobTemplate);
    m_writer.write(std::move(fields));
}

void RecoveryAutosave::moveCopy(const std::shared_ptr<QCJobTemplate>& jobTemplate, const QString& formerPath)
{
    // The key is the path the writer will use for this store and template, which is the path
    // onWritten receives.
    m_moves[m_writer.folder().fileFor(m_storeId, jobTemplate->id())] = formerPath;
    writeNow(jobTemplate);
}

void RecoveryAutosave::onWritten(const QString& path)
{
    // Writes with no former file waiting on them are ignored.
    const auto found = m_moves.find(path);
    if (found == m_moves.end())
        return;
    // Copied before erase, because found is invalid afterwards.
    const QString formerPath = found->second;
    m_moves.erase(found);
    m_writer.discardFile(formerPath);
}

void RecoveryAutosave::discard(const std::shared_ptr<QCJobTemplate>& jobTemplate)
{
    if (!jobTemplate)
        return;
    stopTimer(jobTemplate.get());
    discard(jobTemplate->id());
}

void RecoveryAutosave::discard(const std::string& templateId)
{
    m_touched.erase(templateId);
    m_writer.discard(m_storeId, templateId);
}

void RecoveryAutosave::discardAll()
{
    // stopTimer erases the entry it stops, so the loop ends once every pending delay is dropped.
    while (!m_pending.empty())
        stopTimer(m_pending.begin()->first);
    const std::set<std::string> touched = std::move(m_touched);
    // Clearing the moved-from set leaves it certainly empty.
    m_touched.clear();
    for (const std::string& id : touched)
        m_writer.discard(m_storeId, id);
}

void RecoveryAutosave::stopTimer(const QCJobTemplate* jobTemplate)
{
    const auto found = m_pending.find(jobTemplate);
    if (found == m_pending.end())
        return;
    // Later: the timer may be the one whose timeout runs now.
    found->second.timer->stop();
    found->second.timer->deleteLater();
    m_pending.erase(found);
}

} // namespace vemi
