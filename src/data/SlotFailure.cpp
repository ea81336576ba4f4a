/*
 * Holds at most one caught exception per thread: keep stores the first, take and rethrow hand it
 * over and clear it.
 */
#include "SlotFailure.h"

#include <exception>
#include <utility>

namespace SlotFailure
{
namespace
{
thread_local std::exception_ptr t_kept;
}

void keep(const std::function<void()> &work) noexcept
{
    try {
        work();
    } catch (...) {
        if (!t_kept)
            t_kept = std::current_exception();
    }
}

void rethrow()
{
    if (std::exception_ptr failure = take())
        std::rethrow_exception(failure);
}

std::exception_ptr take() noexcept
{
    return std::exchange(t_kept, nullptr);
}

} // namespace SlotFailure
