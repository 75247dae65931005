#pragma once

#include <QObject>

#include <map>
#include <memory>

class QUndoGroup;
class QUndoStack;

namespace vemi {
class QCJobTemplate;
}

// The undo histories of the open templates, one stack each, and the group
// that Undo and Redo act on: it follows the template that is shown. A
// template's history lasts as long as the template object: closing,
// deleting or reloading a template from the store drops it. GUI thread only.
class TemplateHistory : public QObject
{
    Q_OBJECT

public:
    // Steps kept per template; the oldest go first.
    static constexpr int kStepLimit = 200;

    explicit TemplateHistory(QObject* parent = nullptr);
    ~TemplateHistory() override;

    QUndoGroup* group() const { return m_group; }
    // The history of jobTemplate, begun when it has none.
    QUndoStack* stackOf(const std::shared_ptr<vemi::QCJobTemplate>& jobTemplate);
    // Undo and Redo act on the history of jobTemplate; on none for null.
    void show(const std::shared_ptr<vemi::QCJobTemplate>& jobTemplate);
    // The template as it is now is what the store holds.
    void markSaved(const std::shared_ptr<vemi::QCJobTemplate>& jobTemplate);
    // Counts every change of the template's history: its value when a save
    // is sent tells, when the save is stored, whether the template is still
    // what was sent.
    quint64 changeCount(const std::shared_ptr<vemi::QCJobTemplate>& jobTemplate);
    // A save sent at changeCount sentAt is stored: the template's state is
    // the saved one if nothing changed since, else no state of its history is.
    void markStored(const std::shared_ptr<vemi::QCJobTemplate>& jobTemplate, quint64 sentAt);

signals:
    // Undo or redo reached the saved state (clean) or left it.
    void sgCleanChanged(std::shared_ptr<vemi::QCJobTemplate> jobTemplate, bool clean);

private:
    struct Entry
    {
        std::weak_ptr<vemi::QCJobTemplate> jobTemplate;
        QUndoStack* stack; // owned
        quint64 changes;
    };
    // Drops the histories of templates that are gone.
    void dropEnded();
    void deleteStack(QUndoStack* stack);

    QUndoGroup* m_group; // child
    std::map<const vemi::QCJobTemplate*, Entry> m_entries;
};
