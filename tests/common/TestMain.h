#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Runs a test the same inside and outside CTest: offscreen unless the caller
// names a platform, with data folders of its own and settings in a folder of
// this run alone, so that a test never touches the user's settings or stores,
// nor another run of the same test.
inline void prepareTestEnvironment()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    static QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
}

// A run never meets recovery copies that an earlier run of the same test
// left in its data folder: the editor would offer them in a modal dialog.
inline void forgetEarlierRecoveryCopies()
{
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery"))
        .removeRecursively();
}

// Fails the test unless text contains each of the parts; the failure shows the text.
#define QC_VERIFY_CONTAINS(text, ...)                                                              \
    do {                                                                                           \
        const QString qcText = (text);                                                             \
        for (const QString& qcPart : QStringList{__VA_ARGS__})                                     \
            QVERIFY2(qcText.contains(qcPart), qPrintable(qcPart + QStringLiteral(" not in: ") + qcText)); \
    } while (false)

#define QC_TEST_MAIN(TestObject)                                                                   \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        prepareTestEnvironment();                                                                  \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        forgetEarlierRecoveryCopies();                                                             \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

#define QC_TEST_GUILESS_MAIN(TestObject)                                                           \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        prepareTestEnvironment();                                                                  \
        QCoreApplication app(argc, argv);                                                          \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
