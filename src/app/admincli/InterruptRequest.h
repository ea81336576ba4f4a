#pragma once

#include <csignal>

// Ctrl+C asks the long command that holds this to stop where it may, instead of ending the
// process on the spot: the command cleans up (no half-written file) and says it stopped. The
// interrupt's former handling comes back when this goes.
class InterruptRequest
{
public:
    InterruptRequest();
    ~InterruptRequest();
    InterruptRequest(const InterruptRequest &) = delete;
    InterruptRequest &operator=(const InterruptRequest &) = delete;

    bool requested() const;

private:
    struct sigaction m_former {};
    bool m_installed = false;
};
