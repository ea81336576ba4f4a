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
    if (!t_kept)
        return;
    std::exception_ptr failure = std::exchange(t_kept, nullptr);
    std::rethrow_exception(failure);
}

} // namespace SlotFailure
