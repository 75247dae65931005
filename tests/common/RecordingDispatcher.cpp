/*
 * Records dispatched commands in order, optionally calling a hook first, and unwraps them on
 * request.
 */
#include "tests/common/RecordingDispatcher.h"

#include "host/store/QtCommand.h"

std::string RecordingDispatcher::dispatch(std::shared_ptr<vemi::QtCommand> command)
{
    if (onDispatch)
        onDispatch(command->command());
    m_wrappers.push_back(std::move(command));
    // The id counts the recorded commands, so the first is "recorded#1". After clear() the count
    // starts again at 1.
    return "recorded#" + std::to_string(m_wrappers.size());
}

std::vector<std::shared_ptr<vemi::Command>> RecordingDispatcher::commands() const
{
    std::vector<std::shared_ptr<vemi::Command>> result;
    for (const auto& wrapper : m_wrappers)
        result.push_back(wrapper->command());
    return result;
}
