#pragma once

#include <QDateTime>

class Dataset;

// The rules of closing a call, apart from the window that asks the questions: the call takes the
// Closed status, the resolved time and its resolution, and, when asked, every action of the call
// that is still open is closed with it, all in one transaction: when any save fails (another
// workstation changed the call meanwhile, the server went away) nothing is closed.
class CallClosing
{
public:
    // call: the calls dataset on the row to close (browsing an existing row); scratch: the data
    // module's scratch query, used and left empty; closedStatusId: the value of Closed.
    CallClosing(Dataset &call, Dataset &scratch, int closedStatusId);

    // Whether any action in the dataset is open: its status is not Closed, or it has none.
    bool hasOpenActions(Dataset &actions) const;

    // Closes the call at `now` with the resolution (0: none) and, with closeActions, its open
    // actions; an action closed before keeps its own resolved time. A failure comes as DbError
    // after everything was rolled back; the call's row is then left in its edit state.
    void close(int resolution, bool closeActions, const QDateTime &now);

private:
    void closeOpenActions(int callId, const QDateTime &now);

    Dataset &m_call;
    Dataset &m_scratch;
    int m_closed;
};
