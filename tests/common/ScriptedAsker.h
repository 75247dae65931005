#pragma once

#include "host/widgets/UserAsker.h"

#include <deque>
#include <functional>

// Answers a browser's questions from a script and keeps each ("title: label [suggestion]", "title: question
// [default No]"). Unscripted: cancelled or no. A text the check refuses cancels it ("… refused: reason").
class ScriptedAsker : public vemi::UserAsker
{
public:
    // nothing: the user cancels.
    void scriptText(std::optional<QString> answer) { m_texts.push_back(std::move(answer)); }
    void scriptConfirm(bool yes) { m_confirmations.push_back(yes); }
    // The index among the choices offered; nothing: the user cancels.
    void scriptChoice(std::optional<int> choice) { m_choices.push_back(choice); }

    // Runs once before the next question is answered: what happens elsewhere while the user reads it.
    void whileAsking(std::function<void()> meanwhile) { m_meanwhile = std::move(meanwhile); }

    const QStringList& asked() const { return m_asked; }

    std::optional<QString> askText(QWidget* parent, const QString& title, const QString& label,
                                   const QString& suggestion, const TextCheck& check) override;
    bool confirm(QWidget* parent, const QString& title, const QString& question,
                 DefaultAnswer defaultAnswer) override;
    std::optional<int> choose(QWidget* parent, const QString& title, const QString& question,
                              const QStringList& choices, int defaultChoice) override;

private:
    std::deque<std::optional<QString>> m_texts;
    std::deque<bool> m_confirmations;
    std::deque<std::optional<int>> m_choices;
    QStringList m_asked;
    std::function<void()> m_meanwhile;

    void runMeanwhile();
};
