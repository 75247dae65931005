#pragma once

#include "model/TemplateCheck.h"

#include <QWidget>

#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace vemi {

// The problems of a template beside its editor: one row per problem, or one
// row that says there are none. A click on a problem's row announces it;
// the pane's buttons ask for the check again and close the pane. GUI thread.
class TemplateProblemsPane : public QWidget
{
    Q_OBJECT

public:
    explicit TemplateProblemsPane(QWidget* parent = nullptr);

    void setProblems(std::vector<TemplateCheck::Problem> problems);
    // Lists nothing, for when no template is shown.
    void clearProblems();
    const std::vector<TemplateCheck::Problem>& problems() const { return m_problems; }

signals:
    void sgProblemChosen(const TemplateCheck::Problem& problem);
    void sgCheckAgain();

private:
    void choose(QListWidgetItem* item);

    QLabel* m_title;
    QListWidget* m_list;
    std::vector<TemplateCheck::Problem> m_problems;
};

} // namespace vemi
