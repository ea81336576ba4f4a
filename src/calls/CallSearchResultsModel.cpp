/*
 * Holds the hits of a call search in a read-only table, filled a page at a time through a Searcher
 * function. search parses the typed text and reads the first page. The view's fetchMore reads each
 * further page and passes the last hit's call number as the point to continue after. Each read
 * either appends rows or records an error. Every change of rows or error emits statusChanged with
 * the text statusText builds from m_searched, m_complete and m_error.
 */
#include "CallSearchResultsModel.h"

#include "DbError.h"
#include "SearchSnippet.h"

// Wraps CallSearch::find in a Searcher. The lambda holds engine by reference, so the engine has to
// outlive the model unless setSearcher replaces it.
CallSearchResultsModel::CallSearchResultsModel(Engine &engine, QObject *parent)
    : CallSearchResultsModel(
          [&engine](const SearchQuery &query, int limit, int before) {
              return CallSearch::find(engine, query, limit, before);
          },
          parent)
{
}

CallSearchResultsModel::CallSearchResultsModel(Searcher searcher, QObject *parent)
    : QAbstractTableModel(parent), m_searcher(std::move(searcher))
{
}

void CallSearchResultsModel::clear()
{
    beginResetModel();
    m_query = SearchQuery();
    m_hits.clear();
    m_searched = false;
    m_complete = false;
    m_error.clear();
    endResetModel();
    emit statusChanged(statusText());
}

void CallSearchResultsModel::search(const QString &typed)
{
    // Clearing first resets the rows, the flags and the error, so a text that parses to no word
    // leaves an empty list and an empty status.
    clear();
    m_query = SearchQuery::parse(typed);
    if (m_query.isEmpty())
        return;
    m_searched = true;
    readPage();
}

void CallSearchResultsModel::readPage()
{
    // Paging is keyed by call number, not by offset: the next page starts after the last row held,
    // and 0 is used for the first page. Example: with the rows ending at call 1207, the searcher
    // is asked for 50 calls after 1207.
    const int before = m_hits.empty() ? 0 : m_hits.back().callId;
    std::vector<CallSearchHit> page;
    try {
        page = m_searcher(m_query, kPageSize, before);
    } catch (const DbError &e) {
        // The rows already read stay and m_complete keeps its value. hasError now blocks
        // canFetchMore, so paging stops here.
        setError(e.message());
        return;
    } catch (const std::exception &e) {
        setError(QString::fromLocal8Bit(e.what()));
        return;
    }
    // A short page ends the paging: 50 rows ask for more, 49 or fewer do not. A full last page is
    // followed by one more read, which comes back empty.
    m_complete = int(page.size()) < kPageSize;
    if (!page.empty()) {
        const int first = rowCount();
        // The inserted range is exactly the rows appended: with 50 rows held and 30 read, that is
        // rows 50 to 79.
        beginInsertRows({}, first, first + int(page.size()) - 1);
        for (CallSearchHit &h : page)
            m_hits.push_back(std::move(h));
        endInsertRows();
    }
    emit statusChanged(statusText());
}

void CallSearchResultsModel::setError(const QString &message)
{
    // An exception without text still gives a message, so hasError is true after every failure.
    m_error = message.isEmpty() ? tr("The search failed.") : message;
    emit statusChanged(statusText());
}

QString CallSearchResultsModel::statusText() const
{
    if (hasError())
        return m_error;
    if (!m_searched)
        return {};
    const int shown = rowCount();
    if (shown == 0)
        return tr("No call matches");
    if (!m_complete)
        return tr("%1 calls shown, more as you scroll").arg(shown);
    return shown == 1 ? tr("1 call found") : tr("%1 calls found").arg(shown);
}

int CallSearchResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_hits.size());
}

int CallSearchResultsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CallSearchResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const CallSearchHit &h = hit(index.row());
    // Only the found column answers MarkedSnippetRole and the tool tip. Display and tool tip get
    // the snippet with its marks stripped.
    if (index.column() == FoundColumn) {
        if (role == MarkedSnippetRole)
            return h.snippet;
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return SearchSnippet::plainText(h.snippet);
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case CallColumn:
        // A call with a blank reference is shown by its number.
        return h.callRef.trimmed().isEmpty() ? QString::number(h.callId) : h.callRef;
    case OrganisationColumn:
        return h.organisation;
    case StatusColumn:
        return h.status;
    case InputDateColumn:
        return h.inputDate.isValid() ? h.inputDate.toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                                     : QString();
    default:
        return {};
    }
}

QVariant CallSearchResultsModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case CallColumn: return tr("Call");
    case OrganisationColumn: return tr("Organisation");
    case StatusColumn: return tr("Status");
    case InputDateColumn: return tr("Input date");
    case FoundColumn: return tr("Found");
    default: return {};
    }
}

bool CallSearchResultsModel::canFetchMore(const QModelIndex &parent) const
{
    // No further page is read before a search, after a short page, after an error, or when the
    // first page brought no row. An empty first page also sets m_complete.
    return !parent.isValid() && m_searched && !m_complete && !hasError() && !m_hits.empty();
}

void CallSearchResultsModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        readPage();
}
