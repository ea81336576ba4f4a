#pragma once

#include "CallSearch.h"

#include <QAbstractTableModel>
#include <functional>
#include <vector>

class Engine;

// The calls a search of all calls found, newest first, read a page at a time: the first page
// when the search starts, each further one when the view scrolls to the end (fetchMore). A
// failed read ends the paging and its message becomes the status text; the rows already read
// stay. Read only.
class CallSearchResultsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        CallColumn, OrganisationColumn, StatusColumn, InputDateColumn, FoundColumn, ColumnCount
    };
    // The found text with its marks (CallSearch::kMarkStart, kMarkEnd), for the bold drawing.
    static constexpr int MarkedSnippetRole = Qt::UserRole + 1;
    static constexpr int kPageSize = 50;

    // Up to `limit` calls matching the query, after the call number `before` (0: the newest).
    using Searcher =
        std::function<std::vector<CallSearchHit>(const SearchQuery &query, int limit, int before)>;

    // Searches the engine's calls.
    explicit CallSearchResultsModel(Engine &engine, QObject *parent = nullptr);
    CallSearchResultsModel(Searcher searcher, QObject *parent);

    Searcher searcher() const { return m_searcher; }
    void setSearcher(Searcher searcher) { m_searcher = std::move(searcher); }

    // Starts a search of what the user typed: the rows so far go, the first page is read. Typed
    // text without a word searches nothing and leaves the list empty.
    void search(const QString &typed);
    void clear();

    const CallSearchHit &hit(int row) const { return m_hits.at(size_t(row)); }
    bool hasError() const { return !m_error.isEmpty(); }
    // "50 calls shown, more as you scroll", "3 calls found", "No call matches", the message of a
    // failed read; empty before a search.
    QString statusText() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    void statusChanged(const QString &text);

private:
    void readPage();
    void setError(const QString &message);

    Searcher m_searcher;
    SearchQuery m_query;
    std::vector<CallSearchHit> m_hits;
    bool m_searched = false;    // a search with words ran (its results may be none)
    bool m_complete = false;    // the last page read was not full: there is no more
    QString m_error;
};
