#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Writes bytes to path, replacing what was there; false when the file cannot be written whole.
inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
