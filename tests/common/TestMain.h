/*
 * Gives every test program the same start: prepareTestEnvironment picks the offscreen platform
 * unless one is named, and moves standard paths and user settings into folders of this run. Both
 * main macros call it before the application object exists, because the platform is read when that
 * object is built. The widget main then fixes the DPI and removes recovery copies before it makes
 * the test object; the main without widgets does neither.
 */
#pragma once

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Offscreen unless a platform is named, with data and settings folders of this run alone, inside CTest
// or not: a test never touches the user's settings or stores.
inline void prepareTestEnvironment()
{
    // A platform already named is kept, so a run can still be watched on a real display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    // Static, so the folder outlives this call and every test of the run shares it; it is deleted
    // at program exit.
    static QTemporaryDir settingsFolder;
    // This affects only QSettings objects made afterwards, so it runs before the application and
    // the tests.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
}

// Recovery copies of an earlier run would be offered in a modal dialog.
inline void forgetEarlierRecoveryCopies()
{
    // Called after the application exists, since AppDataLocation is built from its names; with
    // test mode on, the folder belongs to test runs only.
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
