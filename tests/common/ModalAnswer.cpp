/*
 * Answers modal dialogs that a test opens with a blocking exec(). A timer, parented to the
 * application so it outlives the calling function, polls for the active modal widget and hands it
 * to an action. Message boxes get a wrapper that presses a given button.
 */
#include "tests/common/ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

namespace ModalAnswer {

namespace {

constexpr int kDeadlineMs = 5000;

QByteArray currentTest()
{
    return QByteArray(QTest::currentTestFunction()) + '/' + QByteArray(QTest::currentDataTag());
}

} // namespace

void actOnNextModal(std::function<void(QWidget*)> action)
{
    // Records the function and data tag at the start. A timer still running when a later test
    // begins stops without acting on that test's dialogs.
    const QByteArray test = currentTest();
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action, test, clock]() {
        // Uses deleteLater, since the timer is stopped from inside its own timeout handler.
        const auto stop = [timer] {
            timer->stop();
            timer->deleteLater();
        };
        if (currentTest() != test) {
            stop();
            return;
        }
        if (QWidget* modal = QApplication::activeModalWidget()) {
            stop();
            action(modal);
            return;
        }
        if (clock->elapsed() > kDeadlineMs) {
            stop();
            QTest::qFail("no modal dialog appeared within 5 seconds", __FILE__, __LINE__);
        }
    });
    timer->start();
}

void clickInNextMessageBox(QMessageBox::StandardButton button, QString* text)
{
    actOnNextModal([button, text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QAbstractButton* target = box ? box->button(button) : nullptr;
        if (!target) {
            modal->close(); // another dialog, so that its exec() returns
            QTest::qFail(qPrintable(QStringLiteral("expected a message box with that button, got a %1")
                                        .arg(QLatin1String(modal->metaObject()->className()))),
                         __FILE__, __LINE__);
            return;
        }
        // text must still be valid when the box appears, because the pointer is used later, from
        // the timer.
        if (text)
            *text = box->text();
        target->click();
    });
}

} // namespace ModalAnswer
