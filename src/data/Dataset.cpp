/*
 * Implements the dataset's own work: the Inactive, Browse, Edit and Insert states, the cursor and
 * its bof/eof flags, the edit buffer, the master link and the notifications to views. Reading,
 * locating, writing and lookup results are handed to the parts built in the constructor. Most
 * public calls first run requireActive() and requireBrowse(), so a pending edit is posted or
 * dropped before the cursor moves or the list is read again. Emits are followed within the same
 * call by SlotFailure::rethrow(), so an exception a listener left comes out of the call that
 * raised the event. While controls are disabled, changed() and the state changes only set pending
 * flags, and enableControls() replays them once the count is back to zero.
 */
#include "Dataset.h"

#include "DataSource.h"
#include "FieldValues.h"
#include "SlotFailure.h"

#include <QMetaMethod>
#include <algorithm>
#include <limits>

// The parts hold references to m_runner, m_statement, m_fields and m_rows, which the header
// declares before them, so those are built first; reordering the members there would hand the
// parts objects not yet constructed.
Dataset::Dataset(Engine *engine, QObject *parent)
    : QObject(parent),
      m_engine(engine),
      m_runner(engine),
      m_fields(this),
      m_rows(m_runner, m_statement, m_fields),
      m_locator(*this, m_rows, m_fields, m_statement, m_runner),
      m_writer(m_runner, m_statement, m_fields),
      m_lookups(*this, m_rows, m_fields, m_statement, m_runner)
{
}

Dataset::~Dataset() = default;

// ------------------------------------------------------------------------------------ source

void Dataset::setSql(const QString &jetSql)
{
    // Changing the source closes the dataset, and it stays closed: the caller opens it again under
    // the new statement.
    clearSource();
    m_statement.setSql(jetSql);
}

void Dataset::clearSource()
{
    // Closing comes before clearing, so an edit in progress is cancelled and the rows are dropped
    // while the old statement still describes them.
    close();
    m_statement.clear();
}

void Dataset::setTableName(const QString &table)
{
    clearSource();
    m_statement.setTable(table);
}

void Dataset::setIndexName(const QString &index) { m_statement.setIndexName(index); }

void Dataset::setSortField(const QString &field, bool ascending)
{
    m_statement.setSortField(field, ascending);
    // On an open dataset a new sort re-runs at once and lands on the first row; on a closed one it
    // takes effect at the next open.
    if (isActive())
        requery();
}

void Dataset::setSavedQueryName(const QString &name)
{
    clearSource();
    m_statement.setSavedQuery(name);
    // Even if setReadOnly(false) is called later, canModify() still refuses while a saved query is
    // the source.
    m_readOnly = true;
}

QString Dataset::updateTable() const { return m_statement.updateTable(); }

bool Dataset::canModify() const
{
    // Every condition must hold, so a closed, read-only, forward-only or saved-query dataset, one
    // without an update table, and one on a missing or read-only engine are all refused.
    return isActive() && !m_readOnly && !m_rows.forwardOnly() && m_statement.savedQuery().isEmpty() &&
           !updateTable().isEmpty() && m_engine && !m_engine->isReadOnly();
}

QStringList Dataset::masterConditionFields() const
{
    // A table detail keeps the master's rows; with its master closed it shows them all.
    const Dataset *master = m_master ? m_master->dataset() : nullptr;
    return master && master->isActive() ? m_masterFields : QStringList();
}

// Built anew before each read, so changes to sort, index or the master's open state since the last
// read take effect.
void Dataset::useSelectStatement() { m_statement.use(m_statement.selectSql(m_engine, masterConditionFields())); }

// -------------------------------------------------------------------------------- parameters

void Dataset::setParamScanning(bool on) { m_statement.setParamScanning(on); }

void Dataset::addParam(const QString &name, FieldType type) { m_statement.addParam(name, type); }

void Dataset::setParamValue(const QString &name, const QVariant &value) { m_statement.setParamValue(name, value); }

QVariant Dataset::paramValue(const QString &name) const { return m_statement.paramValue(name); }

// ----------------------------------------------------------------------------- master/detail

void Dataset::setMasterSource(DataSource *master)
{
    // The old master's three connections go first, so a detail that switches masters is never
    // re-queried by the one it left.
    for (auto &c : m_masterConnection)
        disconnect(c);
    m_master = master;
    if (!master)
        return;
    // A cursor move, a re-read and an open or close of the master all lead to the same re-query.
    m_masterConnection[0] = connect(master, &DataSource::recordChanged, this, &Dataset::masterMoved);
    m_masterConnection[1] = connect(master, &DataSource::dataSetChanged, this, &Dataset::masterMoved);
    m_masterConnection[2] = connect(master, &DataSource::activeChanged, this, &Dataset::masterMoved);
}

DataSource *Dataset::masterSource() const { return m_master.data(); }

void Dataset::applyMasterValues()
{
    Dataset *master = m_master ? m_master->dataset() : nullptr;
    if (!master)
        return;
    // Null when the master is closed or empty or the field is missing or inactive, so a detail of
    // an empty master reads with null parameters.
    auto masterValue = [&](const QString &name) -> QVariant {
        Field *f = master->isActive() ? master->findField(name) : nullptr;
        return f && f->isActive() && !master->isEmpty() ? f->value() : QVariant();
    };
    // A table detail gets one parameter per master field; a query detail only fills the parameters
    // whose names the master has as fields, and the rest keep the values set before.
    if (!m_statement.table().isEmpty()) {
        for (const QString &name : m_masterFields)
            setParamValue(name, masterValue(name));
        return;
    }
    for (Param &p : m_statement.params())
        if (master->findField(p.name))
            p.value = masterValue(p.name);
}

void Dataset::masterMoved()
{
    // The flag stops a re-query that makes the master signal again from starting another one
    // inside it.
    if (!isActive() || m_inMasterRequery)
        return;
    if (const Dataset *master = m_master ? m_master->dataset() : nullptr; master && master->m_displayOnly)
        return;   // the master's lookup values were re-read, not its rows
    // Left empty when it cannot be read; whoever moved the master hears why.
    m_inMasterRequery = true;
    SlotFailure::keep([this] { requery(); });
    m_inMasterRequery = false;
}

// --------------------------------------------------------------------------------- reading

void Dataset::readFirst()
{
    // The cursor, calculated values and lookup caches are reset before the read, so when
    // m_rows.readFirst() throws no current row points at rows that are gone.
    m_current = -1;
    m_bof = m_eof = true;
    m_calc.clear();
    // These caches belong to this dataset as a lookup list for others; any re-read may change the
    // names they hold.
    clearLookupCaches();
    m_rows.readFirst();
}

void Dataset::readAll()
{
    requireActive();
    m_rows.readAll();
}

bool Dataset::isRowLoaded(int row) const { return m_rows.isLoaded(row); }

int Dataset::loadedRowCount() const { return m_rows.loaded(); }

// ------------------------------------------------------------------------------- lifecycle

void Dataset::open()
{
    if (isActive())
        return;
    if (!m_engine || !m_engine->isOpen())
        throw DbError(QStringLiteral("The database connection is not open."), DbError::Kind::Usage);
    // The parameters are filled after the statement is chosen and before the read, which runs with
    // them.
    useSelectStatement();
    applyMasterValues();
    readFirst();
    m_state = State::Browse;
    // After opening bof is always true: with 3 rows the cursor is 0 and eof false; with none it is
    // -1 and eof true.
    m_current = m_rows.count() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = m_rows.count() == 0;
    // With controls disabled these two are not emitted; changed(true) sets m_pendingRows, and
    // enableControls() emits both later.
    if (!controlsDisabled()) {
        emit activeChanged(true);
        emit stateChanged(m_state);
    }
    changed(true);
    emit afterOpen(*this);
    SlotFailure::rethrow();
    emit afterScroll(*this);
    SlotFailure::rethrow();
}

void Dataset::close()
{
    if (!isActive())
        return;
    // An edit in progress is dropped, not posted, when the dataset closes.
    if (isEditing())
        cancel();
    m_state = State::Inactive;
    m_rows.reset();
    m_current = -1;
    m_bof = m_eof = true;
    m_calc.clear();
    clearLookupCaches();
    if (!controlsDisabled()) {
        emit activeChanged(false);
        emit stateChanged(m_state);
        SlotFailure::rethrow();
    } else {
        // Without this, views suspended during the close would never hear that the dataset went
        // inactive; enableControls() also emits recordChanged for it.
        m_pendingRows = true;
    }
    emit afterClose(*this);
    SlotFailure::rethrow();
}

void Dataset::requery()
{
    if (!isActive()) {
        // requery() on a closed dataset simply opens it.
        open();
        return;
    }
    // A pending edit is posted first; when that post throws, nothing is re-run.
    requireBrowse();
    useSelectStatement();
    applyMasterValues();
    readAgain([this] { readFirst(); });
    // Like open(), a re-query lands on the first row with bof set.
    m_current = m_rows.count() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = m_rows.count() == 0;
    changed(true);
    emit afterScroll(*this);
    SlotFailure::rethrow();
}

void Dataset::readAgain(const std::function<void()> &read)
{
    try {
        read();
    } catch (...) {
        // The rows are gone (readFirst() left the list empty): the views learn so before the
        // error goes on to the caller, and nothing they do with that news may replace it.
        try {
            changed(true);
        } catch (...) {
        }
        throw;
    }
}

void Dataset::refresh()
{
    // Unlike requery(), refresh() does not open a closed dataset but throws.
    requireActive();
    requireBrowse();
    readAgain([this] { rereadKeepingCurrent(); });
    changed(true);
    emit afterScroll(*this);
    SlotFailure::rethrow();
}

void Dataset::rereadKeepingCurrent()
{
    Field *key = keyField();
    // The key value and index are taken before readFirst() drops the rows they come from.
    const QVariant keyValue = key && m_current >= 0 ? fieldValueAt(m_current, *key) : QVariant();
    const int index = m_current;
    useSelectStatement();
    readFirst();
    // With no key or no match the cursor keeps its index, clamped: current 7 in a new list of 5
    // rows gives 4; a key found at row 2 gives 2 instead.
    int target = m_rows.count() > 0 ? std::clamp(index, 0, m_rows.count() - 1) : -1;
    if (key && !keyValue.isNull()) {
        if (const auto found = m_locator.find(*key, keyValue))
            target = *found;
    }
    // The block holding the target is read before it becomes the current row.
    if (target >= 0)
        ensureRow(target);
    m_current = target;
    m_bof = target <= 0;
    m_eof = m_rows.count() == 0 || target == m_rows.count() - 1;
}

void Dataset::requireActive() const
{
    if (!isActive())
        throw DbError(QStringLiteral("The dataset is not open."), DbError::Kind::Usage);
}

void Dataset::requireBrowse()
{
    // In Browse nothing happens; a post that throws leaves the edit open and stops the caller's
    // step.
    if (!isEditing())
        return;
    if (m_modified)
        post();
    else
        cancel();   // a row nobody touched, new or not, is dropped
}

// ----------------------------------------------------------------------------------- cursor

void Dataset::setCurrent(int row, bool notify)
{
    // The row's block is read before it becomes current, so later field reads find it.
    ensureRow(row);
    m_current = row;
    if (m_rows.forwardOnly() && row - 1 > m_rows.releasedBelow())
        m_rows.releaseBefore(row - 1, [this](int released) { m_calc.forget(released); });
    if (notify) {
        changed(false);
        emit afterScroll(*this);
        SlotFailure::rethrow();
    }
}

void Dataset::first()
{
    requireActive();
    requireBrowse();
    // Rows released by a forward-only walk cannot be revisited, so going back to the first row
    // means running the statement again.
    if (m_rows.forwardOnly() && m_rows.releasedBelow() > 0) {
        readFirst();   // the rows are gone: read them again from the start
        changed(true);
    }
    m_bof = true;
    m_eof = m_rows.count() == 0;
    if (m_rows.count() > 0)
        setCurrent(0);
}

void Dataset::last()
{
    requireActive();
    requireBrowse();
    if (m_rows.forwardOnly())
        m_rows.pull(std::numeric_limits<int>::max() - 1);
    // eof is set even when the cursor was already on the last row; bof only when the list is
    // empty.
    m_eof = true;
    m_bof = m_rows.count() == 0;
    if (m_rows.count() > 0)
        setCurrent(m_rows.count() - 1);
}

void Dataset::next()
{
    requireActive();
    requireBrowse();
    // At the last row read, forward-only reading pulls one more; if none comes the cursor stays
    // and eof is set.
    if (m_rows.forwardOnly() && m_current >= m_rows.count() - 1)
        m_rows.pull(m_current + 1);
    // An empty list also lands here, since -1 >= -1, so next() on it only sets eof.
    if (m_current >= m_rows.count() - 1) {
        m_eof = true;
        return;
    }
    m_bof = m_eof = false;
    setCurrent(m_current + 1);
}

void Dataset::prior()
{
    requireActive();
    requireBrowse();
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    m_bof = m_eof = false;
    setCurrent(m_current - 1);
}

void Dataset::moveBy(int rows)
{
    requireActive();
    requireBrowse();
    if (m_rows.forwardOnly() && rows > 0)
        m_rows.pull(m_current + rows);
    if (m_rows.count() == 0)
        return;
    // With 10 rows and the cursor on 8, moveBy(5) clamps to 9 and sets eof since 13 passes the
    // end; moveBy(1) also lands on 9 but leaves eof false, as next() would.
    const int target = std::clamp(m_current + rows, 0, m_rows.count() - 1);
    m_bof = rows < 0 && target == 0 && m_current + rows < 0;
    m_eof = rows > 0 && target == m_rows.count() - 1 && m_current + rows > m_rows.count() - 1;
    if (target != m_current)
        setCurrent(target);
}

int Dataset::recNo() const
{
    // A row being inserted has no record number until it is posted.
    if (m_state == State::Insert || m_current < 0)
        return 0;
    return m_current + 1;
}

void Dataset::setRecNo(int recNo)
{
    requireActive();
    requireBrowse();
    // A number out of range, or the current row's, is ignored without error.
    if (recNo < 1 || recNo > m_rows.count() || recNo - 1 == m_current)
        return;
    m_bof = m_eof = false;
    setCurrent(recNo - 1);
}

bool Dataset::locate(const QString &fieldName, const QVariant &value)
{
    requireActive();
    requireBrowse();
    Field &f = field(fieldName);
    QVariant typed;
    try {
        // A value that cannot take the field's type can match no row, so the search ends without
        // moving the cursor.
        typed = f.convert(value);
    } catch (const DbError &) {
        return false;
    }
    // The flag is cleared so it reports only what this search saw.
    m_locator.forgetListMoved();
    auto row = m_locator.find(f, typed);
    // Rows another workstation added or removed since the list was read put the match elsewhere
    // than the snapshot has it: read the list again, as refresh() does, and look once more (a
    // few times at most while such writes go on). Never a row that does not hold the value.
    bool reread = false;
    // Besides the first search, up to kLocateRereads (3) re-reads, each followed by one more
    // search, and never in forward-only reading.
    for (int attempt = 0; !row && m_locator.listMoved() && !m_rows.forwardOnly() && attempt < kLocateRereads;
         ++attempt) {
        readAgain([this] { rereadKeepingCurrent(); });
        reread = true;
        m_locator.forgetListMoved();
        row = m_locator.find(f, typed);
    }
    if (reread)
        changed(true);
    if (!row) {
        if (reread) {
            // A successful match gets its afterScroll from setCurrent(); a failed one after a
            // re-read still owes it to listeners, since the list changed.
            emit afterScroll(*this);
            SlotFailure::rethrow();
        }
        return false;
    }
    m_bof = m_eof = false;
    setCurrent(*row);
    return true;
}

// ----------------------------------------------------------------------------------- values

QVariant Dataset::fieldValueAt(int row, const Field &f)
{
    // A row outside the list gives null without reading anything.
    if (row < 0 || row >= m_rows.count())
        return {};
    switch (f.m_kind) {
    case Field::Kind::Data:
        if (!f.m_active)
            return {};
        ensureRow(row);
        if (const Row *r = m_rows.at(row))
            return FieldValues::typed(*m_engine, f, r->raw[size_t(f.m_column)]);
        return {};
    case Field::Kind::Lookup: {
        Field *key = findField(f.m_keyField);
        // The key is read through valueAt(), so the current row's pending key edit already shows
        // in its looked-up value.
        return key ? lookupValue(f, valueAt(row, *key)) : QVariant();
    }
    case Field::Kind::Calculated:
        return calculatedValue(row, f);
    }
    return {};
}

QVariant Dataset::valueAt(int row, const Field &f)
{
    // While calcFields runs for some row, the stored values are read instead of the edit buffer.
    if (row == m_current && isEditing() && m_calc.row() < 0)
        return fieldValue(f);
    return fieldValueAt(row, f);
}

QString Dataset::displayTextAt(int row, const Field &f) { return f.formatValue(valueAt(row, f)); }

QVariant Dataset::fieldValue(const Field &f) const
{
    // Reading may load row blocks and fill caches, hence the const_cast in a const getter.
    auto *self = const_cast<Dataset *>(this);
    // During a calcFields run every read refers to the row being calculated: calculated fields to
    // the values being set, data fields to the edit buffer when that row is the one edited, the
    // rest to stored values.
    if (const int calcRow = m_calc.row(); calcRow >= 0) {
        if (f.m_kind == Field::Kind::Calculated)
            return m_calc.value(f.m_index);
        if (calcRow == m_current && isEditing() && f.m_kind == Field::Kind::Data)
            return f.m_active ? m_buffer[size_t(f.m_column)] : QVariant();
        return self->fieldValueAt(calcRow, f);
    }
    if (m_current < 0)
        return {};
    if (!isEditing())
        return self->fieldValueAt(m_current, f);
    switch (f.m_kind) {
    case Field::Kind::Data:
        return f.m_active ? m_buffer[size_t(f.m_column)] : QVariant();
    case Field::Kind::Lookup: {
        Field *key = findField(f.m_keyField);
        return key ? self->lookupValue(f, fieldValue(*key)) : QVariant();
    }
    case Field::Kind::Calculated:
        return self->calculatedValue(m_current, f);
    }
    return {};
}

QVariant Dataset::calculatedValue(int row, const Field &f)
{
    static const QMetaMethod calcFieldsEvent = QMetaMethod::fromSignal(&Dataset::calcFields);
    // Without a calcFields listener every calculated field reads null and nothing is computed.
    if (!isSignalConnected(calcFieldsEvent))
        return {};
    // The edited row is worked out afresh on every read, since its buffer can change; other rows
    // are computed once and kept until forgotten or cleared.
    const bool live = row == m_current && isEditing();
    if (!live) {
        if (const std::vector<QVariant> *kept = m_calc.kept(row))
            return kept->size() > size_t(f.m_index) ? (*kept)[size_t(f.m_index)] : QVariant();
    }
    // The calculation object stays alive across the emit and the read of the result below.
    const CalculatedValues::Calculation calculation(m_calc, row, m_fields.size());
    emit calcFields(*this);
    SlotFailure::rethrow();
    const QVariant result = m_calc.value(f.m_index);
    if (!live)
        m_calc.keep(row);
    return result;
}

QVariant Dataset::lookupValue(const Field &f, const QVariant &key)
{
    // A null key, no lookup list or a closed list gives null without asking the list.
    if (key.isNull() || !f.m_lookupDataset || !f.m_lookupDataset->isActive())
        return {};
    // The answer comes from the list dataset's own DatasetLookup, so its caches are the ones that
    // list clears when it re-reads or writes.
    const auto v = f.m_lookupDataset->m_lookups.result(f.m_lookupKeyField, key, f.m_lookupResultField);
    return v ? *v : QVariant();
}

// ---------------------------------------------------------------------------------- fields

Field *Dataset::findField(const QString &name) const { return m_fields.find(name); }

Field &Dataset::field(const QString &name) const
{
    Field *f = findField(name);
    if (!f)
        throw DbError(QStringLiteral("%1: Field '%2' not found").arg(objectName().isEmpty() ? QStringLiteral("Dataset") : objectName(), name),
                      DbError::Kind::NotFound);
    return *f;
}

Field &Dataset::addLookupField(const QString &name, const QString &keyField, Dataset *lookup,
                               const QString &lookupKeyField, const QString &lookupResultField,
                               int size, bool editable)
{
    Field &f = m_fields.add(name, Field::Kind::Lookup, FieldType::Text, size);
    f.m_keyField = keyField;
    f.m_lookupDataset = lookup;
    f.m_lookupKeyField = lookupKeyField;
    f.m_lookupResultField = lookupResultField;
    f.m_editableLookup = editable;
    if (lookup) {
        // A re-read list may hold other names: show them.
        connect(lookup, &Dataset::dataSetChanged, this, [this] {
            // Only what is shown changes: details of this dataset need not follow.
            m_calc.clear();
            // The previous value is restored rather than reset, so a nested notification does not
            // end an outer one early.
            const bool was = m_displayOnly;
            m_displayOnly = true;
            SlotFailure::keep([this] { changed(true); });
            m_displayOnly = was;
        });
    }
    return f;
}

Field &Dataset::addCalculatedField(const QString &name, FieldType type, int size)
{
    return m_fields.add(name, Field::Kind::Calculated, type, size);
}

void Dataset::setFieldValue(Field &f, const QVariant &value)
{
    if (f.m_kind == Field::Kind::Calculated) {
        // A calculated field accepts a value only while calcFields runs for some row.
        if (m_calc.row() < 0)
            throw DbError(QStringLiteral("The field %1 is calculated and cannot be modified.").arg(f.m_name),
                          DbError::Kind::Usage);
        m_calc.setValue(f.m_index, f.convert(value));
        return;
    }
    if (f.m_kind == Field::Kind::Lookup) {
        if (!f.m_editableLookup)
            throw DbError(QStringLiteral("The field %1 cannot be modified.").arg(f.m_name), DbError::Kind::Usage);
        Dataset *list = f.m_lookupDataset;
        // An editable lookup works backwards: the shown value is looked up in the list to find its
        // key, and that key is written to the key field; a null value clears the key.
        const auto key = list ? list->m_lookups.keyOf(f.m_lookupResultField, value, f.m_lookupKeyField)
                              : std::nullopt;
        if (!key && !value.isNull())
            throw DbError(QStringLiteral("'%1' is not in the list of %2.").arg(value.toString(), f.m_name),
                          DbError::Kind::NotFound);
        field(f.m_keyField).setValue(key ? *key : QVariant());
        return;
    }
    if (!isEditing())
        throw DbError(QStringLiteral("The dataset is not in edit or insert mode."), DbError::Kind::Usage);
    if (!f.m_active || f.isReadOnly())
        throw DbError(QStringLiteral("The field %1 cannot be modified.").arg(f.m_name), DbError::Kind::Usage);
    // A value that cannot be converted throws here, before the buffer changes.
    const QVariant typed = f.convert(value);
    m_buffer[size_t(f.m_column)] = typed;
    // A column counts as touched even when set to the value it already had; the flags go to
    // DatasetWriter::update with the buffer.
    m_touched[size_t(f.m_column)] = true;
    m_modified = true;
    if (!controlsDisabled()) {
        emit fieldChanged(&f);
        // Lookup fields keyed on this field, names compared without case, are told too, since
        // their shown value follows the key.
        for (const auto &other : m_fields)
            if (other->m_kind == Field::Kind::Lookup &&
                other->m_keyField.compare(f.m_name, Qt::CaseInsensitive) == 0)
                emit fieldChanged(other.get());
        SlotFailure::rethrow();
    } else {
        // Suspended views hear nothing now; afterFieldChange below still reaches listeners.
        m_pendingRecord = true;
    }
    emit afterFieldChange(f);
    SlotFailure::rethrow();
}

// ---------------------------------------------------------------------------------- editing

void Dataset::edit()
{
    requireActive();
    if (isEditing())
        return;
    // Editing an empty dataset starts a new row instead.
    if (m_rows.count() == 0) {
        insert();
        return;
    }
    requireModifiable();
    // A listener can throw here to refuse the edit before any buffer exists.
    emit beforeEdit(*this);
    SlotFailure::rethrow();
    ensureRow(m_current);
    // The buffer has one slot per data column; inactive fields stay null in it.
    m_buffer.assign(size_t(m_fields.dataColumns()), QVariant());
    for (const auto &f : m_fields)
        if (f->m_kind == Field::Kind::Data && f->m_active)
            m_buffer[size_t(f->m_column)] = fieldValueAt(m_current, *f);
    m_touched.assign(size_t(m_fields.dataColumns()), false);
    m_modified = false;
    m_state = State::Edit;
    if (!controlsDisabled())
        emit stateChanged(m_state);
    emit afterEdit(*this);
    SlotFailure::rethrow();
}

void Dataset::requireModifiable() const
{
    if (!canModify())
        throw DbError(QStringLiteral("The data cannot be modified here."), DbError::Kind::Usage);
}

void Dataset::insert()
{
    beginInsert();
    // The new row goes at the cursor, pushing the current row down: with the cursor on 3 the new
    // row is 3 and the old one becomes 4; an empty list gets row 0.
    insertRowAt(m_current < 0 ? 0 : m_current);
}

void Dataset::append()
{
    beginInsert();
    insertRowAt(m_rows.count());
}

void Dataset::beginInsert()
{
    requireActive();
    requireBrowse();
    requireModifiable();
    emit beforeInsert(*this);
    SlotFailure::rethrow();
}

void Dataset::insertRowAt(int at)
{
    // A placeholder row is added to the list, and the calculated values kept for later rows move
    // with them.
    m_rows.insertEmpty(at);
    m_calc.shift(at, +1);
    m_insertedAt = at;
    m_current = at;
    m_buffer.assign(size_t(m_fields.dataColumns()), QVariant());
    m_touched.assign(size_t(m_fields.dataColumns()), false);
    m_modified = false;
    m_state = State::Insert;
    // A new detail row starts with its master's values.
    Dataset *master = m_master ? m_master->dataset() : nullptr;
    if (master) {
        // A table detail fills its master fields, a query detail its parameter names, from the
        // parameter values set at the last open or re-query.
        const QStringList names = [&] {
            QStringList n;
            if (!m_statement.table().isEmpty())
                return m_masterFields;
            for (const Param &p : m_statement.params())
                n << p.name;
            return n;
        }();
        for (const QString &name : names) {
            Field *mine = findField(name);
            if (mine && mine->m_kind == Field::Kind::Data && mine->m_active)
                m_buffer[size_t(mine->m_column)] = mine->convert(paramValue(name));
            if (mine && mine->m_kind == Field::Kind::Data && mine->m_active)
                m_touched[size_t(mine->m_column)] = true;
        }
    }
    if (!controlsDisabled())
        emit stateChanged(m_state);
    changed(true);
    emit afterInsert(*this);
    SlotFailure::rethrow();
    emit afterScroll(*this);
    SlotFailure::rethrow();
}

void Dataset::post()
{
    if (!isEditing())
        return;
    // Controls write into the buffer first, so beforePost and the write see their values.
    emit updateDataRequested();   // controls write what they hold, even while suspended
    SlotFailure::rethrow();       // one they could not write
    emit beforePost(*this);
    SlotFailure::rethrow();
    // A new row is always written; an edited row only when something was modified, otherwise
    // nothing reaches the database.
    if (m_state == State::Insert)
        m_writer.insert(*m_rows.at(m_current), m_buffer);
    else if (m_modified)
        m_writer.update(*m_rows.at(m_current), m_buffer, m_touched);
    // The state leaves Edit or Insert only after the write succeeded; a write that throws keeps
    // the buffer for another post().
    m_state = State::Browse;
    m_insertedAt = -1;
    m_modified = false;
    // The row's calculated values are worked out again from what was written, and lookup results
    // that may have changed are dropped.
    m_calc.forget(m_current);
    clearLookupCaches();
    if (!controlsDisabled())
        emit stateChanged(m_state);
    changed(true);
    emit afterPost(*this);
    SlotFailure::rethrow();
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    emit beforeCancel(*this);
    SlotFailure::rethrow();
    if (m_state == State::Insert) {
        // The placeholder row is removed and the cursor keeps its index, or the new last row: 3
        // rows with one appended at 3 leave the cursor on 2.
        m_rows.erase(m_insertedAt);
        m_calc.shift(m_insertedAt, -1);
        m_current = m_rows.count() == 0 ? -1 : std::min(m_insertedAt, m_rows.count() - 1);
        m_insertedAt = -1;
    }
    m_state = State::Browse;
    m_modified = false;
    m_buffer.clear();
    m_touched.clear();
    if (!controlsDisabled())
        emit stateChanged(m_state);
    changed(true);
    emit afterCancel(*this);
    SlotFailure::rethrow();
}

void Dataset::cancelUpdates() { cancel(); }

void Dataset::remove()
{
    requireActive();
    // A row being inserted was never written, so removing it only cancels it.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_rows.count() == 0)
        throw DbError(QStringLiteral("There is no record to delete."), DbError::Kind::Usage);
    requireModifiable();
    bool proceed = true;
    emit beforeDelete(*this, proceed);
    SlotFailure::rethrow();
    if (!proceed)
        return;
    try {
        ensureRow(m_current);
        m_writer.remove(*m_rows.at(m_current));
    } catch (const DbError &e) {
        // Only a DbError from the write reaches deleteFailed; Abort keeps the row in the list and
        // returns quietly.
        DeleteErrorAction action = DeleteErrorAction::Fail;
        emit deleteFailed(*this, e, action);
        SlotFailure::rethrow();
        if (action == DeleteErrorAction::Fail)
            throw;
        return;
    }
    // The cursor keeps its index and so lands on the next row; deleting the last of 5 rows leaves
    // the cursor on 3 with eof true.
    m_rows.erase(m_current);
    m_calc.shift(m_current, -1);
    m_calc.forget(m_current);
    clearLookupCaches();
    if (m_current >= m_rows.count())
        m_current = m_rows.count() - 1;
    m_bof = m_current <= 0;
    m_eof = m_rows.count() == 0 || m_current == m_rows.count() - 1;
    if (m_current >= 0)
        ensureRow(m_current);
    changed(true);
    emit afterDelete(*this);
    SlotFailure::rethrow();
    emit afterScroll(*this);
    SlotFailure::rethrow();
}

// ----------------------------------------------------------------------------- notification

void Dataset::changed(bool rows)
{
    if (controlsDisabled()) {
        // The rows flag is OR-ed so a list change is never lost to a later cursor move; the record
        // is always pending.
        m_pendingRows = m_pendingRows || rows;
        m_pendingRecord = true;
        return;
    }
    // dataSetChanged comes before recordChanged, so views rebuild their rows before they move to
    // the current one.
    if (rows)
        emit dataSetChanged();
    emit recordChanged();
    SlotFailure::rethrow();
}

// Calls nest: controls follow again only after as many enableControls() calls.
void Dataset::disableControls() { ++m_disabled; }

void Dataset::enableControls()
{
    // An enableControls() with no matching disable is ignored.
    if (m_disabled == 0)
        return;
    if (--m_disabled > 0)
        return;
    const bool rows = m_pendingRows;
    const bool record = m_pendingRecord;
    m_pendingRows = m_pendingRecord = false;
    // However many changes piled up, each signal is emitted once.
    if (rows) {
        emit activeChanged(isActive());
        emit stateChanged(m_state);
        emit dataSetChanged();
    }
    if (rows || record)
        emit recordChanged();
    SlotFailure::rethrow();
}
