#pragma once

#include <QMessageBox>

#include <functional>

class QWidget;

// Acts on the next modal dialog from a timer, since exec() blocks the test. The wait ends with the test
// function (and data row) that started it, and fails the test when no modal dialog appeared within 5 s.
namespace ModalAnswer {

// Clicks button in the next message box and keeps its text; another dialog is closed and fails the test.
void clickInNextMessageBox(QMessageBox::StandardButton button, QString* text = nullptr);
void actOnNextModal(std::function<void(QWidget*)> action);

} // namespace ModalAnswer
