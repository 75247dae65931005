#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

// Closes and records any modal dialog where none is expected, so that it fails the test instead of
// blocking it. Start it once the dialogs the test drives itself are closed.
class UnexpectedModals
{
public:
    UnexpectedModals()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                const auto* box = qobject_cast<QMessageBox*>(dialog);
                m_titles << (box ? dialog->windowTitle() + QStringLiteral(": ") + box->text() : dialog->windowTitle());
                dialog->reject();
            }
        });
        m_timer.start(20);
    }
    // "title: text" for a message box, the title for another dialog.
    const QStringList& titles() const { return m_titles; }

private:
    QTimer m_timer;
    QStringList m_titles;
};
