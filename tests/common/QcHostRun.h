#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// One run of the shell executable (QCHOST, as the test's target defines it) on the command line, offscreen,
// with its settings and data in home, apart from the user's. Killed after 60 s, then exitCode is -1.
struct QcHostRun
{
    QcHostRun(const QStringList& arguments, const QString& home)
    {
        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            environment.insert(QString::fromLatin1(variable), home);
        shell.setProcessEnvironment(environment);
        shell.start(QStringLiteral(QCHOST), arguments);
        if (!shell.waitForFinished(60000))
            shell.kill();
        exitCode = shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
        out = QString::fromUtf8(shell.readAllStandardOutput());
        err = QString::fromUtf8(shell.readAllStandardError());
    }

    int exitCode = -1;
    QString out;
    QString err;
};
