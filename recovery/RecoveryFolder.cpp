/*
 * Maps each pair of store and template to a single file in the recovery folder, reads and decodes
 * every such file, and renames unusable or deferred files instead of deleting them. list() builds
 * one Entry per file through readEntry, which fills either copy or problem. setAside() and
 * keepForLater() both rename through moveUnderFreeName, which never replaces an existing file.
 * remove() finds its file through the same fileFor name that writes use.
 */
#include "recovery/RecoveryFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vemi {

namespace {

const QString kSuffix = QStringLiteral(".qcrecovery");

RecoveryFolder::Entry readEntry(const QString& path)
{
    // problem starts empty; each failing step below sets it and leaves copy empty.
    RecoveryFolder::Entry entry{path, std::nullopt, QString()};
    QFile file(path);
    // The size is checked before the file is opened, so an oversized file is never read into
    // memory.
    if (file.size() > RecoveryFolder::kMaxFileSize) {
        entry.problem = QStringLiteral("The file is larger than any recovery copy (%1 bytes).").arg(file.size());
        return entry;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        entry.problem = QStringLiteral("The file cannot be read: %1.").arg(file.errorString());
        return entry;
    }
    const QByteArray bytes = file.readAll();
    // A read that fails part way is reported here instead of handing short bytes to decode.
    if (file.error() != QFileDevice::NoError) {
        entry.problem = QStringLiteral("The file cannot be read: %1.").arg(file.errorString());
        return entry;
    }
    // When decode returns empty, it writes its reason into entry.problem.
    entry.copy = RecoveryCopy::decode(bytes, &entry.problem);
    return entry;
}

// Renames path into the folder target, as its own name or, where a file
// has that name, as base-2.suffix, base-3.suffix, …; rename() refuses an
// existing name, so no file there is ever replaced.
bool moveUnderFreeName(const QString& path, const QString& target, const QString& base, QString* cause)
{
    const QString suffix = QFileInfo(path).suffix();
    QFile file(path);
    // At most 1000 names are tried: base, then base-2 up to base-1000. For example, if
    // ab.qcrecovery and ab-2.qcrecovery exist, the file becomes ab-3.qcrecovery.
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const QString candidate = attempt == 1 ? base : QStringLiteral("%1-%2").arg(base).arg(attempt);
        if (QFileInfo::exists(target + '/' + candidate + '.' + suffix))
            continue;
        // A rename that fails for any other cause is not tried under the next name; its error is
        // returned at once.
        if (file.rename(target + '/' + candidate + '.' + suffix))
            return true;
        *cause = file.errorString();
        return false;
    }
    *cause = QStringLiteral("the folder %1 is full of files of that name").arg(target);
    return false;
}

} // namespace

RecoveryFolder::RecoveryFolder()
    : RecoveryFolder(defaultPath())
{
}

RecoveryFolder::RecoveryFolder(QString path)
    : m_path(std::move(path))
{
}

QString RecoveryFolder::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery");
}

QString RecoveryFolder::setAsidePath() const
{
    return m_path + QStringLiteral("/set-aside");
}

QString RecoveryFolder::fileFor(const QString& storeId, const std::string& templateId) const
{
    // The store's length first, so that no two pairs of ids hash the same text.
    const QByteArray store = storeId.toUtf8();
    // The two ids are joined with no separator, so the length prefix keeps pairs apart. For
    // example, store "a:b" with template "c" gives "3:a:bc", while store "a" with template ":bc"
    // gives "1:a:bc".
    const QByteArray key = QByteArray::number(store.size()) + ':' + store + QByteArray::fromStdString(templateId);
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex();
    // The name is 40 hex characters plus the suffix, whatever characters the ids hold.
    return m_path + '/' + QString::fromLatin1(hash) + kSuffix;
}

std::vector<RecoveryFolder::Entry> RecoveryFolder::list() const
{
    std::vector<Entry> entries;
    const QDir folder(m_path);
    // Only plain files with the suffix in this folder are listed, so the set-aside subfolder is
    // skipped. A missing folder yields an empty list.
    for (const QString& name : folder.entryList({QLatin1Char('*') + kSuffix}, QDir::Files, QDir::Name))
        entries.push_back(readEntry(folder.filePath(name)));
    return entries;
}

bool RecoveryFolder::setAside(const QString& path, QString* error) const
{
    // error may be null; the message is stored only when it is given.
    const auto fail = [&](const QString& cause) {
        if (error)
            *error = QStringLiteral("Cannot set aside the recovery copy %1: %2.").arg(path, cause);
        return false;
    };
    // isFile is false both for a missing path and for a folder.
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("there is no such file"));
    const QString target = setAsidePath();
    if (!QDir().mkpath(target))
        return fail(QStringLiteral("the folder %1 cannot be created").arg(target));
    QString cause;
    // completeBaseName drops only the last suffix, so the hash name is kept, and moveUnderFreeName
    // adds the suffix back.
    return moveUnderFreeName(path, target, QFileInfo(path).completeBaseName(), &cause) || fail(cause);
}

bool RecoveryFolder::keepForLater(const QString& path, QString* error) const
{
    QString cause;
    // The "-later" name no longer matches fileFor for the template, so writes and remove() pass it
    // by, while list() still finds it by its suffix. For example, <hash>.qcrecovery becomes
    // <hash>-later.qcrecovery, or <hash>-later-2.qcrecovery when that name is taken.
    if (moveUnderFreeName(path, m_path, QFileInfo(path).completeBaseName() + QStringLiteral("-later"), &cause))
        return true;
    if (error)
        *error = QStringLiteral("Cannot keep the recovery copy %1 for later: %2.").arg(path, cause);
    return false;
}

bool RecoveryFolder::remove(const QString& storeId, const std::string& templateId) const
{
    const QString path = fileFor(storeId, templateId);
    // A file that was never there counts as removed; the result is false only when the file exists
    // and stays.
    return QFile::remove(path) || !QFileInfo::exists(path);
}

} // namespace vemi
