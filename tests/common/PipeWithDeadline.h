#pragma once

#include <QString>

#include <atomic>
#include <thread>

// A named pipe the code under test must not block on: after the deadline a watchdog opens the writing
// end, so that a reader waiting for a writer fails the test instead of hanging it.
class PipeWithDeadline
{
public:
    explicit PipeWithDeadline(const QString& path, int deadlineMs = 5000);
    ~PipeWithDeadline();
    PipeWithDeadline(const PipeWithDeadline&) = delete;
    PipeWithDeadline& operator=(const PipeWithDeadline&) = delete;

    bool isValid() const { return m_valid; }
    // A reader held the pipe open until the deadline.
    bool readerWasStuck() const { return m_readerWasStuck; }

private:
    void watch(int deadlineMs);

    QString m_path;
    bool m_valid = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_readerWasStuck{false};
    std::thread m_watchdog;
};
