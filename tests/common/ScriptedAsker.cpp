/*
 * Fakes user prompts from three queues of scripted answers, one per kind of question, and logs
 * every prompt as text. An empty queue means cancel or no. Confirmations and choices first run a
 * one-shot hook.
 */
#include "tests/common/ScriptedAsker.h"

#include <utility>

std::optional<QString> ScriptedAsker::askText(QWidget*, const QString& title, const QString& label,
                                              const QString& suggestion, const TextCheck& check)
{
    m_asked << QStringLiteral("%1: %2 [%3]").arg(title, label, suggestion);
    if (m_texts.empty())
        return std::nullopt;
    const std::optional<QString> answer = m_texts.front();
    m_texts.pop_front();
    // The check runs only on a given answer and a set check. A refused answer is still used up
    // from the script.
    const QString problem = answer && check ? check(*answer) : QString();
    if (!problem.isEmpty()) {
        m_asked.last() += QStringLiteral(" refused: ") + problem;
        return std::nullopt;
    }
    return answer;
}

bool ScriptedAsker::confirm(QWidget*, const QString& title, const QString& question,
                            DefaultAnswer defaultAnswer)
{
    m_asked << QStringLiteral("%1: %2 [default %3]")
                   .arg(title, question, defaultAnswer == DefaultAnswer::Yes ? QStringLiteral("Yes")
                                                                             : QStringLiteral("No"));
    runMeanwhile();
    if (m_confirmations.empty())
        return false;
    const bool yes = m_confirmations.front();
    m_confirmations.pop_front();
    return yes;
}

std::optional<int> ScriptedAsker::choose(QWidget*, const QString& title, const QString& question,
                                         const QStringList& choices, int defaultChoice)
{
    // An out-of-range default shows as empty. For example, choices Keep and Replace with default 1
    // log "[Keep|Replace, default Replace]".
    m_asked << QStringLiteral("%1: %2 [%3, default %4]").arg(title, question, choices.join(QLatin1Char('|')),
                                                            choices.value(defaultChoice));
    runMeanwhile();
    if (m_choices.empty())
        return std::nullopt;
    const std::optional<int> choice = m_choices.front();
    m_choices.pop_front();
    return choice;
}

void ScriptedAsker::runMeanwhile()
{
    // Clearing the hook before calling it makes it run once and lets it set a new hook with
    // whileAsking().
    if (const auto meanwhile = std::exchange(m_meanwhile, nullptr))
        meanwhile();
}
