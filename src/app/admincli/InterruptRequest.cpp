/*
 * A SIGINT handler sets a shared flag that requested() reads; construction clears the flag and
 * installs the handler, and destruction puts the former handler back.
 */
#include "InterruptRequest.h"

namespace {

volatile std::sig_atomic_t g_requested = 0;

void onInterrupt(int) { g_requested = 1; }

} // namespace

InterruptRequest::InterruptRequest()
{
    // Cleared first, so an earlier interrupt does not stop this holder.
    g_requested = 0;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESTART;   // reads and writes under way go on
    sigemptyset(&action.sa_mask);
    m_installed = sigaction(SIGINT, &action, &m_former) == 0;
}

InterruptRequest::~InterruptRequest()
{
    if (m_installed)
        sigaction(SIGINT, &m_former, nullptr);
}

bool InterruptRequest::requested() const { return g_requested != 0; }
