/*
 * Keeps one undo stack per open template, keyed by the template's address, with a weak reference
 * and a change counter beside each stack. stackOf() makes stacks on demand and first drops entries
 * whose template has expired, so a new template at a reused address starts a fresh history. The
 * counter rises on every index change and lets markStored() decide whether a finished save still
 * matches the template. sgCleanChanged reports a stack's clean state only while its template is
 * alive.
 */
#include "model/TemplateHistory.h"

#include "host/domain/QCJobTemplate.h"

#include <QUndoGroup>
#include <QUndoStack>

TemplateHistory::TemplateHistory(QObject* parent)
    : QObject(parent)
    , m_group(new QUndoGroup(this))
{
}

TemplateHistory::~TemplateHistory()
{
    // The stacks have no QObject parent, so they are deleted here.
    for (auto& [key, entry] : m_entries)
        deleteStack(entry.stack);
}

// A stack says it is clean as it goes; nobody must take that for an undo.
void TemplateHistory::deleteStack(QUndoStack* stack)
{
    stack->disconnect(this);
    delete stack;
}

void TemplateHistory::dropEnded()
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.jobTemplate.expired()) {
            deleteStack(it->second.stack);
            // erase returns the next iterator, which keeps the loop valid while it removes
            // entries.
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

QUndoStack* TemplateHistory::stackOf(const std::shared_ptr<vemi::QCJobTemplate>& jobTemplate)
{
    // A template that is gone may leave its address to a new one.
    dropEnded();
    if (!jobTemplate)
        return nullptr;
    auto found = m_entries.find(jobTemplate.get());
    if (found != m_entries.end())
        return found->second.stack;
    auto* stack = new QUndoStack;
    stack->setUndoLimit(kStepLimit);
    m_group->addStack(stack);
    const std::weak_ptr<vemi::QCJobTemplate> weak = jobTemplate;
    // Capturing the weak pointer keeps the template from being held alive by the connection.
    connect(stack, &QUndoStack::cleanChanged, this, [this, weak](bool clean) {
        if (const auto shown = weak.lock())
            emit sgCleanChanged(shown, clean);
    });
    // Sent for every step done, undone, redone, and for typing merged into a step.
    connect(stack, &QUndoStack::indexChanged, this, [this, key = jobTemplate.get()] {
        // The entry is looked up again because it may have been dropped since the connection was
        // made.
        if (const auto found = m_entries.find(key); found != m_entries.end())
            ++found->second.changes;
    });
    m_entries.emplace(jobTemplate.get(), Entry{weak, stack, 0});
    return stack;
}

quint64 TemplateHistory::changeCount(const std::shared_ptr<vemi::QCJobTemplate>& jobTemplate)
{
    if (!stackOf(jobTemplate))
        return 0;
    // at() is reached only after stackOf() has made sure the entry exists.
    return m_entries.at(jobTemplate.get()).changes;
}

void TemplateHistory::markStored(const std::shared_ptr<vemi::QCJobTemplate>& jobTemplate, quint64 sentAt)
{
    QUndoStack* stack = stackOf(jobTemplate);
    if (!stack)
        return;
    // A save sent at count 5 that arrives while the count is still 5 marks the stack clean. If an
    // undo has moved the count to 6, resetClean() leaves no clean state.
    if (changeCount(jobTemplate) == sentAt)
        stack->setClean();
    else
        stack->resetClean();
}

void TemplateHistory::show(const std::shared_ptr<vemi::QCJobTemplate>& jobTemplate)
{
    // A null template gives a null stack, which leaves the group with no active stack.
    m_group->setActiveStack(stackOf(jobTemplate));
}

void TemplateHistory::markSaved(const std::shared_ptr<vemi::QCJobTemplate>& jobTemplate)
{
    if (QUndoStack* stack = stackOf(jobTemplate))
        stack->setClean();
}
