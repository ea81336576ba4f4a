#pragma once

#include "CalculatedValues.h"
#include "CountedStatements.h"
#include "DatasetFields.h"
#include "DatasetLookup.h"
#include "DatasetStatement.h"
#include "DatasetWriter.h"
#include "DbError.h"
#include "Engine.h"
#include "Field.h"
#include "RowCache.h"
#include "RowLocator.h"
#include "RowTable.h"
#include "SlotFailure.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <optional>
#include <vector>

class DataSource;

// A client-side snapshot of a query, a table or a saved query, with a current row.
//
// Rows are read in blocks of 50 as the cursor or a view needs them, each block by a short
// statement of its own: no statement stays open between two calls. A small result is read
// whole when opened; a large one gets its exact record count from a COUNT query and is read
// block by block, with the key closing its order so that every block sees the rows in one order.
// locate() on a large result counts the rows that sort before the one it finds. Rows once read
// stay as read until requery() or refresh().
//
// Forward-only reading (reports, exports) runs the statement once and takes its rows in order as
// the cursor moves on, keeping only the current row and the one before it.
//
// Editing works on one row at a time: post() writes it with one INSERT or UPDATE on the update
// table by its key. An UPDATE or DELETE also checks that the row still holds the values it was
// read with, so a change another workstation made meanwhile is never overwritten.
//
// The dataset keeps the states, the cursor, master and detail, the notifications and the events;
// its parts do the rest: DatasetStatement (what is read, with its parameters and order),
// DatasetFields, RowCache (the rows read), RowLocator (finding a row by a value), DatasetWriter
// (posting and deleting a row), DatasetLookup (this dataset as another's lookup list) and
// CalculatedValues.
class Dataset : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class DeleteErrorAction { Fail, Abort };   // Fail: the error goes on to the caller

    static constexpr int kBlockRows = RowCache::kBlockRows;
    static constexpr int kWholeReadRows = RowCache::kWholeReadRows;   // results up to this size are read whole
    static constexpr int kLocateRereads = 3;        // see locate()

    using Param = DatasetStatement::Param;

    explicit Dataset(Engine *engine, QObject *parent = nullptr);
    ~Dataset() override;

    Engine *engine() const { return m_engine; }

    // --- source: one of a statement, a table or a saved query -----------------------------
    void setSql(const QString &jetSql);
    QString sql() const { return m_statement.sql(); }
    void setTableName(const QString &table);
    QString tableName() const { return m_statement.table(); }
    void setIndexName(const QString &index);        // a table sorted by that index's columns
    void setSortField(const QString &field, bool ascending = true);   // a table sorted on one column
    void setSavedQueryName(const QString &name);
    QString savedQueryName() const { return m_statement.savedQuery(); }
    // The table that post() and remove() write: the table, or the one found from the statement.
    QString updateTable() const;
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool canModify() const;

    // Set before open(): one statement, kept open while the cursor walks forward, gives every
    // row once, and only the current row and the one before it are kept. recordCount() then
    // counts the rows read so far (plus one while more may follow): isEmpty() and eof() are
    // exact, the count is exact once the last row was reached. A step back further than one row
    // reads that row again by a statement of its own. Such a dataset cannot be edited.
    void setForwardOnly(bool on) { m_rows.setForwardOnly(on); }
    bool forwardOnly() const { return m_rows.forwardOnly(); }

    // --- parameters ------------------------------------------------------------------------
    // With scanning on (the default), ":Name" in the statement declares a parameter (the
    // colons of date and time literals never do). With it off, nothing is taken from the text.
    void setParamScanning(bool on);
    bool paramScanning() const { return m_statement.paramScanning(); }
    const std::vector<Param> &params() const { return m_statement.params(); }
    void clearParams() { m_statement.params().clear(); }
    void addParam(const QString &name, FieldType type);
    void setParamValue(const QString &name, const QVariant &value);   // throws for an unknown name
    QVariant paramValue(const QString &name) const;

    // --- master and detail -----------------------------------------------------------------
    // A query detail takes each parameter from the master's field of the same name; a table
    // detail keeps the rows whose master fields equal the master's. It re-queries whenever the
    // master's current row changes, and a new row starts with the master's values.
    void setMasterSource(DataSource *master);
    DataSource *masterSource() const;
    void setMasterFields(const QStringList &fields) { m_masterFields = fields; }

    // --- lifecycle ---------------------------------------------------------------------------
    void open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    void requery();     // re-run; lands on the first row
    void refresh();     // re-read; keeps the current row (by key when there is one)

    // --- cursor ------------------------------------------------------------------------------
    void first();
    void prior();
    void next();
    void last();
    void moveBy(int rows);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    int recNo() const;              // 1-based; 0 when empty or inserting a row not yet posted
    void setRecNo(int recNo);
    int recordCount() const { return m_rows.count(); }
    bool isEmpty() const { return m_rows.count() == 0; }
    int currentIndex() const { return m_current; }    // 0-based, -1 when empty
    // Exact match of one field; on failure the cursor does not move. When the engine places the
    // match where the snapshot holds another row (other workstations added or removed rows since
    // the list was read), the list is read again as by refresh() and the match looked for anew.
    bool locate(const QString &fieldName, const QVariant &value);

    // --- editing -----------------------------------------------------------------------------
    void edit();
    void insert();      // a new row at the cursor
    void append();      // a new row at the end
    void post();
    void cancel();
    void remove();
    void cancelUpdates();
    bool isModified() const { return m_modified; }

    // --- fields ------------------------------------------------------------------------------
    const std::vector<std::unique_ptr<Field>> &fields() const { return m_fields.all(); }
    Field *findField(const QString &name) const;    // nullptr when there is none
    Field &field(const QString &name) const;        // throws DbError when there is none
    Field &addLookupField(const QString &name, const QString &keyField, Dataset *lookup,
                          const QString &lookupKeyField, const QString &lookupResultField,
                          int size = 0, bool editable = false);
    Field &addCalculatedField(const QString &name, FieldType type, int size = 0);

    // Values of any row without moving the cursor (grids); the current row's pending edits
    // show at the current index. Reads the row's block when it is not yet read.
    QVariant valueAt(int row, const Field &field);
    QString displayTextAt(int row, const Field &field);

    // Reads every row not read yet, by one statement (lists that show every row at once).
    void readAll();

    // Rows already read, for lookups and tests.
    bool isRowLoaded(int row) const;
    int loadedRowCount() const;

    // --- events ----------------------------------------------------------------------------
    // The signals below, connected through listen(), are the dataset's events: any number of
    // listeners, each disconnected when its owner goes. An exception a listener throws is kept
    // and thrown again by the dataset call that raised the event, after every listener ran.
    template <typename... Args, typename Listener>
    QMetaObject::Connection listen(void (Dataset::*event)(Args...), const QObject *owner,
                                   Listener listener)
    {
        return connect(this, event, owner, [listener = std::move(listener)](Args... args) {
            SlotFailure::keep([&] { listener(std::forward<Args>(args)...); });
        }, Qt::DirectConnection);
    }

    // Bound controls stop following the dataset until the matching enableControls().
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

    // Statements run since construction, for tests of the reading strategy.
    int statementCount() const { return m_runner.count(); }

signals:
    void activeChanged(bool active);
    void stateChanged(Dataset::State state);
    void recordChanged();               // the cursor moved, or the current row was re-read
    void dataSetChanged();              // rows were re-read, added or removed
    void fieldChanged(Field *field);    // a value of the current row changed while editing
    void updateDataRequested();         // controls: write what you hold, a post follows

    // Events (see listen()).
    void afterOpen(Dataset &dataset);
    void afterClose(Dataset &dataset);
    void afterScroll(Dataset &dataset);     // the cursor moved to another row, or rows changed
    void beforeInsert(Dataset &dataset);
    void afterInsert(Dataset &dataset);
    void beforeEdit(Dataset &dataset);
    void afterEdit(Dataset &dataset);
    void beforePost(Dataset &dataset);      // a listener throws to refuse the post
    void afterPost(Dataset &dataset);
    void beforeCancel(Dataset &dataset);
    void afterCancel(Dataset &dataset);
    void beforeDelete(Dataset &dataset, bool &proceed);   // proceed = false abandons it silently
    void afterDelete(Dataset &dataset);
    // A delete the engine refused: action Fail (as it comes) passes the error on to the caller,
    // Abort drops it.
    void deleteFailed(Dataset &dataset, const DbError &error, Dataset::DeleteErrorAction &action);
    // Work out the current row's calculated fields (Field::setValue on them). Only a dataset
    // with a listener has calculated values.
    void calcFields(Dataset &dataset);
    // A value of the row being edited changed, also while controls are disabled.
    void afterFieldChange(Field &field);

private:
    friend class Field;
    // The parts call back for values of any kind of field, and the lookup fields of other
    // datasets look in this one.
    friend class DatasetLookup;
    friend class RowLocator;
    using Row = RowCache::Row;

    void clearSource();                 // closes and forgets the statement, table or saved query
    QStringList masterConditionFields() const;
    void useSelectStatement();          // the statement of the next read, from the source
    void readFirst();
    void rereadKeepingCurrent();        // refresh() without its notifications
    // Runs a re-read; when it fails the views are told the list is empty, and the error goes on.
    void readAgain(const std::function<void()> &read);
    void ensureRow(int row) { m_rows.ensure(row); }
    void setCurrent(int row, bool notify = true);
    void changed(bool rows);
    void requireActive() const;
    void requireBrowse();               // posts a pending change, or cancels an untouched one
    void applyMasterValues();
    void masterMoved();
    void requireModifiable() const;
    void beginInsert();                 // the checks and the event every new row starts with
    void insertRowAt(int at);
    void clearLookupCaches() { m_lookups.clear(); }
    QVariant fieldValue(const Field &f) const;
    QVariant fieldValueAt(int row, const Field &f);
    void setFieldValue(Field &f, const QVariant &value);
    QVariant lookupValue(const Field &f, const QVariant &key);
    QVariant calculatedValue(int row, const Field &f);
    Field *keyField() const { return m_fields.keyField(updateTable()); }

    Engine *m_engine;
    CountedStatements m_runner;
    DatasetStatement m_statement;
    bool m_readOnly = false;
    QPointer<DataSource> m_master;
    QStringList m_masterFields;
    QMetaObject::Connection m_masterConnection[3];

    State m_state = State::Inactive;
    DatasetFields m_fields;
    RowCache m_rows;
    RowLocator m_locator;
    DatasetWriter m_writer;
    DatasetLookup m_lookups;
    CalculatedValues m_calc;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;

    // the row being edited or inserted
    std::vector<QVariant> m_buffer;     // typed values of the data fields
    std::vector<bool> m_touched;
    bool m_modified = false;
    int m_insertedAt = -1;

    int m_disabled = 0;
    bool m_pendingRows = false;
    bool m_pendingRecord = false;
    bool m_inMasterRequery = false;
    bool m_displayOnly = false;         // telling controls that looked-up values changed
};
