/*
 * Keeps a list of absolute store file paths in QSettings under Stores/OpenedFiles, so that a store
 * file can be recognised as opened before; server locations never enter the list.
 */
#include "app/StoreHistory.h"

#include "host/store/StoreDialect.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace vemi {

namespace {

const char kOpenedFiles[] = "Stores/OpenedFiles";

QString key(const QString& location)
{
    // Paths are compared in absolute form, so a relative and an absolute spelling of one file
    // match; symbolic links are not resolved.
    return QFileInfo(location).absoluteFilePath();
}

QStringList openedFiles()
{
    return QSettings().value(QLatin1String(kOpenedFiles)).toStringList();
}

} // namespace

bool StoreHistory::wasOpenedBefore(const QString& location)
{
    return !StoreDialect::isServerLocation(location) && openedFiles().contains(key(location));
}

QString StoreHistory::missingStore(const QString& location)
{
    if (!wasOpenedBefore(location) || QFileInfo::exists(location))
        return {};
    return QStringLiteral("The store file is missing: %1\nIt was there when this program last opened it; it may have"
                          " been moved or deleted, or be on a drive that is not connected.")
        .arg(key(location));
}

void StoreHistory::remember(const QString& location)
{
    // Only a path that is an existing file is noted; the list only grows and holds no duplicates.
    if (StoreDialect::isServerLocation(location) || !QFileInfo(location).isFile())
        return;
    QStringList files = openedFiles();
    if (files.contains(key(location)))
        return;
    files << key(location);
    QSettings().setValue(QLatin1String(kOpenedFiles), files);
}

} // namespace vemi
