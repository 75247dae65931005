#pragma once

#include "model/TemplateState.h"

#include <QUndoCommand>

#include <functional>
#include <memory>

namespace vemi {
class QCJobTemplate;
}

// One edit of a template in its history: the parts it changed as they were
// before and after. The edit has been made when the step is pushed, so the
// first redo() does nothing. Holds the template weakly: a step of a template
// that is gone does nothing.
class TemplateEditStep : public QUndoCommand
{
public:
    // Called after undo() or redo() put a state back, with the parts it changed.
    using Restored = std::function<void(const std::shared_ptr<vemi::QCJobTemplate>&, TemplateState::Parts)>;

    // typingRun: steps of the same run of typing (not 0) merge into one.
    TemplateEditStep(const QString& text, const std::shared_ptr<vemi::QCJobTemplate>& jobTemplate,
                     TemplateState before, TemplateState after, Restored restored, quint64 typingRun = 0);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    void put(const TemplateState& state);

    std::weak_ptr<vemi::QCJobTemplate> m_template;
    TemplateState m_before;
    TemplateState m_after;
    Restored m_restored;
    quint64 m_typingRun;
    bool m_done = true;
};
