/*
 * Wraps one template edit as an undo step that puts a captured before or after TemplateState back
 * onto the template and then reports the restored parts through the callback. Steps that share a
 * nonzero run number merge, so the earliest before and the latest after make one step.
 */
#include "model/TemplateEditStep.h"

#include "host/domain/QCJobTemplate.h"

TemplateEditStep::TemplateEditStep(const QString& text, const std::shared_ptr<vemi::QCJobTemplate>& jobTemplate,
                                   TemplateState before, TemplateState after, Restored restored, Run run)
    : QUndoCommand(text)
    , m_template(jobTemplate)
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_restored(std::move(restored))
    , m_run(run)
{
}

void TemplateEditStep::undo()
{
    put(m_before);
    // Clearing m_done lets the next redo() put the after state back.
    m_done = false;
}

void TemplateEditStep::redo()
{
    // The stack redoes a step as it is pushed; the edit is made already.
    if (m_done)
        return;
    put(m_after);
    m_done = true;
}

void TemplateEditStep::put(const TemplateState& state)
{
    const auto jobTemplate = m_template.lock();
    if (!jobTemplate)
        return;
    state.restore(*jobTemplate);
    if (m_restored)
        m_restored(jobTemplate, state.parts());
}

int TemplateEditStep::id() const
{
    // -1 stops QUndoStack from trying a merge. Using the kind as the id makes the stack try to
    // merge only steps of the same kind.
    return m_run.number ? int(m_run.kind) : -1;
}

bool TemplateEditStep::mergeWith(const QUndoCommand* other)
{
    const auto* next = dynamic_cast<const TemplateEditStep*>(other);
    if (!next || next->m_run.number != m_run.number || next->m_template.lock() != m_template.lock())
        return false;
    // m_before is kept, so typing a then b in run 7 becomes one step from the text before a to the
    // text after b.
    m_after = next->m_after;
    return true;
}
