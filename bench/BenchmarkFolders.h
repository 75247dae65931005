#pragma once

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

// The widget benchmarks run offscreen, with test-mode data folders and
// settings in settingsFolder, so that a run never touches the user's own.
inline void runOffscreenWithSettingsIn(const QTemporaryDir& settingsFolder)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
}

// False, with a message, when the temporary folder could not be made.
inline bool folderIsReady(const QTemporaryDir& folder)
{
    if (!folder.isValid())
        std::fprintf(stderr, "cannot create a temporary folder: %s\n", qPrintable(folder.errorString()));
    return folder.isValid();
}
