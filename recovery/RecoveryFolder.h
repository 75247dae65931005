#pragma once

#include "recovery/RecoveryCopy.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace vemi {

// The folder of recovery copies: one file per template and store, named by
// a hash of both so that any characters in the ids are safe. Files that
// cannot be read are set aside into a subfolder, never deleted.
class RecoveryFolder
{
public:
    // Larger files are refused unread, and never written.
    static constexpr qint64 kMaxFileSize = qint64(1) << 30;

    // "recovery" in the user's data folder.
    RecoveryFolder();
    explicit RecoveryFolder(QString path);

    static QString defaultPath();
    QString path() const { return m_path; }
    QString setAsidePath() const;
    QString fileFor(const QString& storeId, const std::string& templateId) const;

    struct Entry
    {
        QString path;
        // Empty when the file cannot be read; problem says why.
        std::optional<RecoveryCopy> copy;
        QString problem;
    };
    // Reads and decodes every copy, in file name order: call it off the GUI
    // thread when the copies may be large. Empty when the folder is missing.
    std::vector<Entry> list() const;
    // Moves the file into the set-aside subfolder under a name no other file there has.
    bool setAside(const QString& path, QString* error) const;
    // Renames a template's copy, left for a later decision, to a name of its
    // own in this folder: it is offered again at the next start, but this
    // session's copies of the template neither replace nor remove it.
    bool keepForLater(const QString& path, QString* error) const;
    // True when no copy of the template is left, also when there was none.
    bool remove(const QString& storeId, const std::string& templateId) const;

private:
    QString m_path;
};

} // namespace vemi
