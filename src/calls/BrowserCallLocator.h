#pragma once

#include <QString>

struct CallsContext;
struct CallSearchHit;

// Makes one call the current row of the Calls and Actions browser, wherever it was found: the
// browser opens when it is not open, "Show Completed" is ticked for a call that is not open
// (closed, or without a status) and "All Orgs" for a call without an organisation, so that
// the browser's lists hold it; then its organisation and the call become current and the
// browser comes to the front with its calls list focused.
class BrowserCallLocator
{
public:
    enum class Outcome {
        Shown,
        BeingEdited,    // an organisation, call or action is being edited: nothing moved
        NotFound        // the call (or its organisation) is not there any more
    };

    explicit BrowserCallLocator(const CallsContext &ctx) : m_ctx(ctx) {}

    Outcome show(const CallSearchHit &hit) const;

    // What the user is told when the call could not be shown; empty when it was.
    static QString describe(Outcome outcome, const CallSearchHit &hit);

private:
    bool anyBeingEdited() const;

    const CallsContext &m_ctx;
};
