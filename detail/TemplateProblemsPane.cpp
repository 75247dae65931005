/*
 * Lists a template's problems beside its editor and turns a click on one into sgProblemChosen with
 * that problem. setProblems keeps the problems and draws one row for each, in the same order, so a
 * row number indexes m_problems; when the list is empty a single "No problems found." row is drawn
 * instead. clearProblems leaves no rows at all. The header's buttons ask for another check and
 * hide the pane.
 */
#include "detail/TemplateProblemsPane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vemi {

TemplateProblemsPane::TemplateProblemsPane(QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("templateProblemsPane"));
    m_list->setObjectName(QStringLiteral("templateProblemsList"));
    // Word wrap with no elision, no horizontal scroll bar and Adjust resizing make a long problem
    // text wrap to the pane's width instead of being cut.
    m_list->setWordWrap(true);
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);

    auto* again = new QToolButton(this);
    again->setObjectName(QStringLiteral("checkAgainButton"));
    again->setText(tr("Check Again"));
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeProblemsButton"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(tr("Close"));
    close->setAutoRaise(true);
    connect(again, &QToolButton::clicked, this, &TemplateProblemsPane::sgCheckAgain);
    // Close only hides the pane; the problems stay until set or cleared.
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    // Both a click and activation by keyboard or double-click choose the row.
    connect(m_list, &QListWidget::itemClicked, this, &TemplateProblemsPane::choose);
    connect(m_list, &QListWidget::itemActivated, this, &TemplateProblemsPane::choose);

    auto* header = new QHBoxLayout;
    header->addWidget(m_title, 1);
    header->addWidget(again);
    header->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(header);
    layout->addWidget(m_list);
    setMinimumWidth(220);
}

void TemplateProblemsPane::setProblems(std::vector<TemplateCheck::Problem> problems)
{
    m_problems = std::move(problems);
    m_list->clear();
    const int count = int(m_problems.size());
    m_title->setText(count == 0 ? tr("Problems") : count == 1 ? tr("1 Problem") : tr("%1 Problems").arg(count));
    if (m_problems.empty()) {
        // This row has no problem behind it, and choose ignores it because m_problems is empty.
        m_list->addItem(new QListWidgetItem(style()->standardIcon(QStyle::SP_DialogApplyButton),
                                            tr("No problems found.")));
        return;
    }
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const auto& problem : m_problems)
        m_list->addItem(new QListWidgetItem(warning, problem.text));
}

void TemplateProblemsPane::clearProblems()
{
    m_problems.clear();
    m_list->clear();
    m_title->setText(tr("Problems"));
}

void TemplateProblemsPane::choose(QListWidgetItem* item)
{
    const int row = m_list->row(item);
    // Rows outside m_problems, such as the "No problems found." row, announce nothing.
    if (row >= 0 && row < int(m_problems.size()))
        emit sgProblemChosen(m_problems[std::size_t(row)]);
}

} // namespace vemi
