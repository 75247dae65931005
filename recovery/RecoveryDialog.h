#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QComboBox;
class QPushButton;

namespace vemi {

// Offers the recovery copies found at start, one row each, with what to do
// about each: recover it (the choice every row starts with, and Enter takes
// the choices), discard it, or decide later (closing the dialog decides
// later for all). Files that could not be used are listed below.
class RecoveryDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Choice { Recover, Discard, Later };
    struct Item
    {
        QString name;
        // As the user sees it; empty at the top level.
        QString folder;
        QString store;
        // UTC; shown in local time.
        QDateTime taken;
        // Why the copy is recovered other than as it was; empty when it is not.
        QString note;
    };

    RecoveryDialog(const std::vector<Item>& items, const QStringList& problems, QWidget* parent = nullptr);

    // One per item, in their order; every item Later when the dialog was closed.
    std::vector<Choice> choices() const;

    // Shows the dialog modally and returns its choices.
    static std::vector<Choice> ask(QWidget* parent, const std::vector<Item>& items, const QStringList& problems);

private:
    void updateAcceptText();

    std::vector<QComboBox*> m_choiceBoxes; // children
    QPushButton* m_accept = nullptr;       // child
};

} // namespace vemi
