#pragma once

#include "model/TemplateState.h"

#include <QUndoCommand>

#include <functional>
#include <memory>

namespace vemi {
class QCJobTemplate;
}

// Steps of one run of the same kind merge into one: the keys typed in a
// field, the arrow keys that move an area. Number 0 is no run.
struct TemplateEditRun
{
    enum Kind { Typing = 1, AreaKeys };
    Kind kind = Typing;
    quint64 number = 0;
};

// One edit of a template in its history: the parts it changed as they were
// before and after. The edit has been made when the step is pushed, so the
// first redo() does nothing. Holds the template weakly: a step of a template
// that is gone does nothing.
class TemplateEditStep : public QUndoCommand
{
public:
    // Called after undo() or redo() put a state back, with the parts it changed.
    using Restored = std::function<void(const std::shared_ptr<vemi::QCJobTemplate>&, TemplateState::Parts)>;

    using Run = TemplateEditRun;

    TemplateEditStep(const QString& text, const std::shared_ptr<vemi::QCJobTemplate>& jobTemplate,
                     TemplateState before, TemplateState after, Restored restored, Run run = {});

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
    Run m_run;
    bool m_done = true;
};
