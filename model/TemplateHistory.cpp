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
    connect(stack, &QUndoStack::cleanChanged, this, [this, weak](bool clean) {
        if (const auto shown = weak.lock())
            emit sgCleanChanged(shown, clean);
    });
    m_entries.emplace(jobTemplate.get(), Entry{weak, stack});
    return stack;
}

void TemplateHistory::show(const std::shared_ptr<vemi::QCJobTemplate>& jobTemplate)
{
    m_group->setActiveStack(stackOf(jobTemplate));
}

void TemplateHistory::markSaved(const std::shared_ptr<vemi::QCJobTemplate>& jobTemplate)
{
    if (QUndoStack* stack = stackOf(jobTemplate))
        stack->setClean();
}
