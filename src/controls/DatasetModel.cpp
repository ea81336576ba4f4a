/*
 * Serves a data source's dataset to Qt item views as a flat table. Its columns are either the
 * configured GridColumns or every active, visible field. setDataSource ties the source's
 * structural signals to reload, which rebuilds the columns, the row count and the current row
 * inside a model reset. It ties record, field and state signals to lighter handlers, which repaint
 * only the rows involved and fall back to reload when the row count or the dataset changed. data
 * reads each cell from the dataset on demand by row, and setData moves the dataset to the edited
 * row, enters Edit and sets the field.
 */
#include "DatasetModel.h"

#include "DataSource.h"
#include "Dataset.h"
#include "DbError.h"
#include "Field.h"

#include <QMetaObject>
#include <QSize>

namespace {

// The marks of the indicator column (the vertical header): the current row while browsing,
// editing or inserting.
const QString kBrowseMark = QString(QChar(0x25B6));
const QString kEditMark = QStringLiteral("I");
const QString kInsertMark = QStringLiteral("*");
// Width handed to the vertical header through SizeHintRole, which keeps the indicator column
// narrow.
constexpr int kIndicatorWidth = 18;

// A memo shown on one line of a cell: its line breaks become blanks.
QString oneLine(QString text)
{
    // The two-character break is replaced first so that it becomes a single blank: "a\r\nb" gives
    // "a b", not two blanks.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

bool isNumber(FieldType type)
{
    // Only integers and floats count as numbers; data right-aligns them.
    return type == FieldType::Integer || type == FieldType::Float;
}

} // namespace

DatasetModel::DatasetModel(QObject *parent) : QAbstractTableModel(parent) {}

void DatasetModel::setDataSource(DataSource *source)
{
    // Rebinding the same source does nothing, which avoids a needless model reset.
    if (m_source == source)
        return;
    // Removes the links to the previous source so that its signals no longer reach this model.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        // Structural changes reload the whole model, while record, field and state changes go to
        // handlers that repaint single rows.
        m_connections << connect(source, &DataSource::datasetChanged, this, &DatasetModel::reload)
                      << connect(source, &DataSource::activeChanged, this, &DatasetModel::reload)
                      << connect(source, &DataSource::dataSetChanged, this, &DatasetModel::reload)
                      << connect(source, &DataSource::recordChanged, this,
                                 &DatasetModel::onRecordChanged)
                      << connect(source, &DataSource::fieldChanged, this,
                                 &DatasetModel::onFieldChanged)
                      << connect(source, &DataSource::stateChanged, this,
                                 &DatasetModel::onStateChanged)
                      << connect(source, &QObject::destroyed, this, [this] {
                             // Runs directly while the source is being destroyed, so the source is
                             // cleared here, and reload then finds no dataset and empties the
                             // model.
                             m_source = nullptr;
                             reload();
                         });
    }
    reload();
}

Dataset *DatasetModel::dataset() const
{
    // A disabled source counts as having no dataset, which leaves the model with no rows or
    // columns from it.
    if (!m_source || !m_source->isEnabled())
        return nullptr;
    Dataset *ds = m_source->dataset();
    return ds && ds->isActive() ? ds : nullptr;
}

void DatasetModel::setColumns(const QList<GridColumn> &columns)
{
    // An empty list means automatic columns from the dataset's fields. Either way, the model is
    // reset.
    m_configured = columns;
    reload();
}

Field *DatasetModel::fieldAt(int column) const
{
    // m_fields holds nullptr for a configured column that names no field, and a field that is no
    // longer active also reads as nullptr.
    if (!m_dataset || column < 0 || column >= m_fields.size())
        return nullptr;
    Field *f = m_fields.at(column);
    return f && f->isActive() ? f : nullptr;
}

void DatasetModel::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    // Emits dataChanged over the whole table so that views repaint every cell with the new
    // editability; an empty table needs nothing.
    if (m_rows > 0 && !m_shown.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_shown.size()) - 1));
}

bool DatasetModel::isColumnEditable(int column) const
{
    // A column is editable only when the model, the column, the field and the dataset all allow
    // it.
    if (m_readOnly || column < 0 || column >= m_shown.size() || m_shown.at(column).readOnly)
        return false;
    Field *f = fieldAt(column);
    return f && dataset() && f->canModify();
}

bool DatasetModel::isCheckColumn(int column) const
{
    // A yes/no field with a pick list ("False", "True") is shown and chosen as its text instead.
    const Field *f = fieldAt(column);
    return f && f->type() == FieldType::Boolean && m_shown.at(column).pickList.isEmpty();
}

void DatasetModel::reload()
{
    // The reset begins before the dataset is re-read, so views drop all cached rows and columns
    // together.
    beginResetModel();
    Dataset *ds = dataset();
    // Only a different dataset is rewired. The new dataset's destroyed signal reloads the model,
    // and the old dataset's link is removed so it no longer triggers a reload.
    if (m_dataset != ds) {
        if (m_dataset)
            disconnect(m_dataset, &QObject::destroyed, this, nullptr);
        m_dataset = ds;
        if (ds)
            connect(ds, &QObject::destroyed, this, &DatasetModel::reload);
    }
    m_shown.clear();
    m_fields.clear();
    if (!m_configured.isEmpty()) {
        m_shown = m_configured;
        // Configured columns keep their order and count even when a name matches no field; such a
        // column shows empty cells.
        for (const GridColumn &c : std::as_const(m_shown))
            m_fields << (ds ? ds->findField(c.fieldName) : nullptr);
    } else if (ds) {
        for (const auto &f : ds->fields()) {
            if (!f->isActive() || !f->isVisible())
                continue;
            GridColumn c;
            c.fieldName = f->name();
            m_shown << c;
            m_fields << f.get();
        }
    }
    // The exact record count becomes the row count; no rows are fetched here.
    m_rows = ds ? ds->recordCount() : 0;
    m_currentRow = ds ? ds->currentIndex() : -1;
    // Each reload allows one more read-error message.
    m_readErrorShown = false;
    endResetModel();
    // Emitted after the reset so that views can select the current row again.
    emit cursorMoved();
}

void DatasetModel::repaintRow(int row)
{
    // Rows outside the table are ignored, such as -1 when there is no current record.
    if (row < 0 || row >= m_rows)
        return;
    if (!m_shown.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(m_shown.size()) - 1));
    // The vertical header is repainted too, since the indicator mark lives there.
    emit headerDataChanged(Qt::Vertical, row, row);
}

void DatasetModel::onRecordChanged()
{
    Dataset *ds = dataset();
    // A changed record count, as when an insert adds a row, or a swapped dataset needs a full
    // reset; a mere move repaints two rows. Example: moving from row 4 to row 5 repaints row 4 to
    // clear its mark and row 5 to show it.
    if (!ds || ds->recordCount() != m_rows || ds != m_dataset) {
        reload();
        return;
    }
    const int before = m_currentRow;
    m_currentRow = ds->currentIndex();
    // The old row is repainted even when the cursor did not move, because a state change alters
    // that row's mark.
    repaintRow(before);
    if (m_currentRow != before)
        repaintRow(m_currentRow);
    emit cursorMoved();
}

void DatasetModel::onFieldChanged()
{
    Dataset *ds = dataset();
    // After a field change, only the current record's row is repainted.
    if (!ds || ds->recordCount() != m_rows) {
        reload();
        return;
    }
    repaintRow(ds->currentIndex());
}

void DatasetModel::onStateChanged()
{
    // Inserting adds a row and cancelling takes it away again; the indicator changes its mark.
    onRecordChanged();
}

// A valid parent has no children, as a flat table requires; the same holds for columns.
int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    Dataset *ds = dataset();
    Field *f = fieldAt(index.column());
    // Cells of rows past the dataset's current record count, or of columns without an active
    // field, are empty.
    if (!ds || !f || !index.isValid() || index.row() >= ds->recordCount())
        return QVariant();
    const int row = index.row();
    try {
        switch (role) {
        case Qt::DisplayRole:
            if (isCheckColumn(index.column()))
                return QVariant();      // the check box shows it
            // Memos are flattened to one line for the cell, while the tooltip and the accessible
            // text below keep the full text.
            if (f->type() == FieldType::Memo)
                return oneLine(ds->displayTextAt(row, *f));
            return ds->displayTextAt(row, *f);
        case Qt::AccessibleTextRole:
        case Qt::ToolTipRole:
            // Only memos get a tooltip; accessible text is given for every field.
            if (role == Qt::ToolTipRole && f->type() != FieldType::Memo)
                return QVariant();
            return ds->displayTextAt(row, *f);
        case Qt::EditRole:
            if (isCheckColumn(index.column()))
                return QVariant();
            // A pick-list column edits the display text, so the editor works with the same texts
            // as its list; other columns edit the typed value.
            if (!m_shown.at(index.column()).pickList.isEmpty())
                return ds->displayTextAt(row, *f);
            return ds->valueAt(row, *f);
        case ValueRole:
            return ds->valueAt(row, *f);
        case Qt::CheckStateRole:
            if (!isCheckColumn(index.column()))
                return QVariant();
            return ds->valueAt(row, *f).toBool() ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            if (isNumber(f->type()))
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return QVariant();
        }
    } catch (const DbError &e) {
        // A block that cannot be read: the cell stays empty and the user hears of it once.
        if (!m_readErrorShown) {
            m_readErrorShown = true;
            const QString message = e.message();
            // data is const, so the object is cast in order to emit from it. The queued call
            // delivers the signal after this call has returned, not while a view is still reading
            // cells.
            auto *self = const_cast<DatasetModel *>(this);
            QMetaObject::invokeMethod(self, [self, message] { emit self->error(message); },
                                      Qt::QueuedConnection);
        }
        return QVariant();
    }
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Non-editable columns refuse before anything touches the dataset.
    if (!index.isValid() || !isColumnEditable(index.column()))
        return false;
    Dataset *ds = dataset();
    Field *f = fieldAt(index.column());
    const bool check = role == Qt::CheckStateRole;
    // The role must match the column kind: CheckStateRole is taken only on check columns and
    // EditRole only on the others; any other role is refused.
    if (check != isCheckColumn(index.column()) || (!check && role != Qt::EditRole))
        return false;
    try {
        // setRecNo is one-based, so editing view row 3 moves the dataset to record 4.
        if (ds->currentIndex() != index.row())
            ds->setRecNo(index.row() + 1);
        if (!ds->isEditing()) {
            // Without auto-edit, a browsing dataset is not put into Edit, and the change is
            // refused.
            if (!m_source->autoEdit())
                return false;
            ds->edit();
        }
        // For a check column, Qt::Checked becomes true and any other state false.
        QVariant v = value;
        if (check)
            v = value.toInt() == Qt::Checked;
        else if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
            v = QVariant();     // a cleared cell is an empty field
        f->setValue(v);
    } catch (const DbError &e) {
        // Write errors are reported at once, with no once-per-reload limit.
        emit error(e.message());
        return false;
    }
    return true;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isColumnEditable(index.column())) {
        // Editable check columns become checkable rather than editable, so the view toggles them
        // instead of opening an editor.
        flags |= isCheckColumn(index.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return flags;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Column headers use the configured caption first, then the field's display label, then the
    // bare field name when the column names no field.
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_shown.size())
            return QVariant();
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole)
            return QVariant();
        const GridColumn &c = m_shown.at(section);
        if (!c.caption.isEmpty())
            return c.caption;
        if (Field *f = fieldAt(section))
            return f->displayLabel();
        return c.fieldName;
    }
    // The indicator column: a mark on the current row, nothing that needs the row's values.
    if (role == Qt::SizeHintRole)
        return QSize(kIndicatorWidth, 0);
    // Only the display role carries a mark; the size hint above gives a width and a 0 height,
    // which leaves row height to the view.
    if (role != Qt::DisplayRole)
        return QVariant();
    Dataset *ds = dataset();
    // Every row but the current one shows an empty mark.
    if (!ds || section != ds->currentIndex())
        return QString();
    // The mark follows the dataset's state, and any state other than edit or insert shows as
    // browsing.
    switch (ds->state()) {
    case Dataset::State::Edit: return kEditMark;
    case Dataset::State::Insert: return kInsertMark;
    default: return kBrowseMark;
    }
}
