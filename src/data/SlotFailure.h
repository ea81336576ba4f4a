#pragma once

#include <exception>
#include <functional>

// An exception must not leave a slot through Qt's signal machinery. A slot that may fail runs
// its work through SlotFailure::keep(): the exception is kept, and the code that emitted the
// signal throws it again once the emit has returned, as if the slot had thrown it there. Only
// code that emits from outside a slot throws it again (a signal relayed by a slot leaves that to
// whoever emitted first).
namespace SlotFailure
{
// Runs the work; an exception it throws is kept (the first, when several slots fail).
void keep(const std::function<void()> &work) noexcept;
// Throws the kept exception, if there is one, and forgets it.
void rethrow();
// The kept exception (null when there is none), forgotten here: for code that must finish its
// own work before it throws.
std::exception_ptr take() noexcept;
} // namespace SlotFailure
