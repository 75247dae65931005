#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QtTest>

// Drags with the left button held from one point of the widget to another. QTest moves the mouse without
// buttons, which views and splitter handles ignore.
inline void dragWithLeftButton(QWidget* widget, QPoint from, QPoint to)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, widget->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
}
