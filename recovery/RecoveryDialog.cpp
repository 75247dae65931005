/*
 * Builds the dialog that offers the recovery copies, one row per item, each with a combo box of
 * Recover, Discard and Decide Later. The boxes are kept in m_choiceBoxes in item order, so
 * choices() maps box i back to item i. The box entries are in the same order as Choice, which lets
 * an index be cast straight to Choice. A change in any box relabels the accept button, and ask()
 * runs the dialog modally and reads the choices after exec returns.
 */
#include "recovery/RecoveryDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLocale>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vemi {

namespace {

// Word wrap and mouse selection let long text, such as the list of set-aside files, be read and
// copied; the layout it is added to takes ownership.
QLabel* wrappedLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

RecoveryDialog::RecoveryDialog(const std::vector<Item>& items, const QStringList& problems, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Recover Unsaved Work"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wrappedLabel(
        tr("The editor ended without saving the work below. Choose for each job template whether to recover it "
           "(it opens unsaved), discard it, or decide at the next start.")));

    auto* list = new QTreeWidget;
    list->setRootIsDecorated(false);
    list->setHeaderLabels({tr("Job Template"), tr("Folder"), tr("Store"), tr("Copy Taken"), tr("Note"), tr("Action")});
    for (const Item& item : items) {
        // The taken time is stored in UTC and shown here in local short format; an empty folder
        // reads "(top level)".
        auto* row = new QTreeWidgetItem(list, {item.name, item.folder.isEmpty() ? tr("(top level)") : item.folder,
                                               item.store, QLocale().toString(item.taken.toLocalTime(), QLocale::ShortFormat),
                                               item.note});
        // The note can be longer than its column, so the tooltip shows it whole.
        row->setToolTip(4, item.note);
        auto* box = new QComboBox;
        // These entries must stay in the order of Choice (Recover, Discard, Later), because
        // choices() casts the index directly.
        box->addItems({tr("Recover"), tr("Discard"), tr("Decide Later")});
        // Any change rechecks every row, because the button text depends on all of them.
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &RecoveryDialog::updateAcceptText);
        list->setItemWidget(row, 5, box);
        // Box i belongs to items[i].
        m_choiceBoxes.push_back(box);
    }
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(list);

    // The label appears only when some files could not be used.
    if (!problems.isEmpty())
        layout->addWidget(wrappedLabel(problems.join(QLatin1Char('\n'))));

    auto* buttons = new QDialogButtonBox;
    // Accepting applies each row's own choice; the text only shows whether they are all Recover.
    m_accept = buttons->addButton(tr("&Recover"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Decide &Later"), QDialogButtonBox::RejectRole);
    m_accept->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(900, 360);
}

std::vector<RecoveryDialog::Choice> RecoveryDialog::choices() const
{
    std::vector<Choice> chosen;
    for (const QComboBox* box : m_choiceBoxes)
        chosen.push_back(result() == Accepted ? static_cast<Choice>(box->currentIndex()) : Choice::Later);
    return chosen;
}

void RecoveryDialog::updateAcceptText()
{
    // all_of is true on an empty range, so with no rows the text stays "&Recover".
    const bool allRecover = std::all_of(m_choiceBoxes.begin(), m_choiceBoxes.end(),
                                        [](const QComboBox* box) { return box->currentIndex() == 0; });
    m_accept->setText(allRecover ? tr("&Recover") : tr("&Apply Choices"));
}

std::vector<RecoveryDialog::Choice> RecoveryDialog::ask(QWidget* parent, const std::vector<Item>& items,
                                                        const QStringList& problems)
{
    RecoveryDialog dialog(items, problems, parent);
    // The return of exec is not needed: choices() reads result() itself.
    dialog.exec();
    return dialog.choices();
}

} // namespace vemi
