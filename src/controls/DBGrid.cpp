/*
 * Shows a dataset in a table view through a DatasetModel that the grid owns, and keeps the view's
 * current cell and the dataset's cursor in step. currentChanged moves the dataset, and the model's
 * cursorMoved brings the current cell back while m_following is set, so neither side echoes the
 * other. Every cell paints through paintCell, which lets a subclass use prepareCell and
 * drawCellExtras and lets the owner use DrawColumnCell; pick-list columns edit in a combo. Column
 * widths are worked out once per set of columns, and again after a font change; failures of the
 * data layer go out as error().
 */
#include "DBGrid.h"

#include "ControlColors.h"
#include "DataSource.h"
#include "Dataset.h"
#include "DbError.h"
#include "Field.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// The title row, whose height the grid can fix instead of taking the style's.
class TitleHeader : public QHeaderView
{
public:
    explicit TitleHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

    // 0 leaves the style's height; it is set only through DBGrid::setTitleHeight.
    int fixedHeight = 0;

    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        if (fixedHeight > 0)
            size.setHeight(fixedHeight);
        return size;
    }
};

// Draws the cells through the grid and edits pick-list columns with a drop-down list.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(DBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // Painting goes through the grid so that its hooks apply; the lambda hands back the stock
        // painting with the options the grid may have changed.
        m_grid->paintCell(painter, option, index, [&](const QStyleOptionViewItem &o) {
            QStyledItemDelegate::paint(painter, o, index);
        });
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = nullptr;
        const QStringList list = pickList(index);
        // A column with a pick list gets an editable combo, so a value missing from the list can
        // still be typed.
        if (list.isEmpty()) {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        } else {
            auto *combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->addItems(list);
            editor = combo;
        }
        if (editor)
            ControlColors::applyEditable(editor, true);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // The list's own entry, so that Up and Down step from it: an editable list given
            // only its text stays on its first entry, where Up goes nowhere.
            const QString text = index.data(Qt::EditRole).toString();
            // MatchFixedString compares without case, so a field holding "red" steps from the
            // list's "Red".
            const int entry = combo->findText(text, Qt::MatchFixedString);
            if (entry >= 0)
                combo->setCurrentIndex(entry);
            else
                combo->setCurrentText(text);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // The combo's text, whether chosen or typed, goes to the model as one edit.
            model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    QStringList pickList(const QModelIndex &index) const
    {
        const DatasetModel *model = m_grid->datasetModel();
        // A column index outside the model's columns has no pick list and gets the stock editor.
        if (index.column() < 0 || index.column() >= model->columnCount())
            return {};
        return model->columnAt(index.column()).pickList;
    }

    DBGrid *m_grid;
};

// The width of a column whose owner gave none: the field's display width in characters, or
// one by type; a date-time as wide as its longest display text.
int naturalWidth(const Field &f, const QString &title, const QFontMetrics &cells,
                 const QFontMetrics &titles)
{
    // Widths are in pixels: characters times the average character width of the cell font. For
    // example, a Text field of size 50 is held to 30 characters, one of size 2 is raised to 4, and
    // one of size 0 takes 30.
    int content = 0;
    if (f.displayWidth() > 0) {
        content = f.displayWidth() * cells.averageCharWidth();
    } else {
        switch (f.type()) {
        case FieldType::Integer:
            content = cells.horizontalAdvance(QString(8, QLatin1Char('0')));
            break;
        case FieldType::Float:
            content = cells.horizontalAdvance(QString(10, QLatin1Char('0')));
            break;
        case FieldType::Boolean: content = 5 * cells.averageCharWidth(); break;
        case FieldType::DateTime:
            // The sample is formatted the way the field formats its values, so the width follows
            // the field's own format.
            content = cells.horizontalAdvance(
                f.formatValue(QDateTime(QDate(2000, 12, 28), QTime(23, 58, 58))));
            break;
        case FieldType::Memo: content = 30 * cells.averageCharWidth(); break;
        case FieldType::Text:
            content = (f.size() > 0 ? qBound(4, f.size(), 30) : 30) * cells.averageCharWidth();
            break;
        }
    }
    // The title never gets cut: the wider of content and title wins, plus 12 pixels.
    return qMax(content, titles.horizontalAdvance(title)) + 12;
}

} // namespace

// Makes its own model; the delegated constructor reparents it to the grid, so it is deleted with
// the grid.
DBGrid::DBGrid(QWidget *parent) : DBGrid(new DatasetModel, parent) {}

DBGrid::DBGrid(DatasetModel *model, QWidget *parent) : QTableView(parent), m_model(model)
{
    m_model->setParent(this);
    auto *titles = new TitleHeader(this);
    titles->setSectionsMovable(true);
    // Clicking a title neither sorts nor selects a column; titles can still be dragged to reorder.
    titles->setSectionsClickable(false);
    titles->setHighlightSections(false);
    // Sizing a column to its contents looks at the rows in view only, never at the whole result.
    titles->setResizeContentsPrecision(0);
    setHorizontalHeader(titles);
    setModel(m_model);
    setItemDelegate(new GridDelegate(this));
    // One cell at a time, since the current cell's row is the dataset's record.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setTabKeyNavigation(true);
    // These triggers must match the ones setReadOnly restores.
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked);

    QHeaderView *rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row heights; a minimum of 1 lets applyRowHeight set any height, however small.
    rows->setMinimumSectionSize(1);
    rows->setHighlightSections(false);
    rows->setSectionsClickable(false);
    rows->setDefaultAlignment(Qt::AlignCenter);
    applyRowHeight(naturalRowHeight());

    ControlColors::applyEditable(this, true);
    // Lets the grid hear font changes on the title row.
    titles->installEventFilter(this);

    connect(m_model, &DatasetModel::error, this, &DBGrid::error);
    // A reset means new columns or a new data source, so the widths are checked again.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::gridLayoutChanged);
    connect(m_model, &DatasetModel::cursorMoved, this, &DBGrid::followDataset);
}

DataSource *DBGrid::dataSource() const
{
    return m_model->dataSource();
}

void DBGrid::setDataSource(DataSource *source)
{
    m_model->setDataSource(source);
}

void DBGrid::setColumns(const QList<GridColumn> &columns)
{
    m_model->setColumns(columns);
}

QList<GridColumn> DBGrid::columns() const
{
    return m_model->columns();
}

void DBGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_model->setReadOnly(readOnly);
    // The model is told as well, so edits through the model are also refused, not just in-place
    // editors.
    setEditTriggers(readOnly ? NoEditTriggers
                             : DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked);
}

bool DBGrid::titlesVisible() const
{
    return !horizontalHeader()->isHidden();
}

bool DBGrid::indicatorVisible() const
{
    return !verticalHeader()->isHidden();
}

void DBGrid::setIndicatorVisible(bool visible)
{
    verticalHeader()->setVisible(visible);
}

int DBGrid::titleHeight() const
{
    return horizontalHeader()->sizeHint().height();
}

void DBGrid::setTitleHeight(int pixels)
{
    // A subclass with a title row of its own sizes it itself.
    auto *titles = dynamic_cast<TitleHeader *>(horizontalHeader());
    // Setting the height already in use skips the relayout.
    if (!titles || titles->fixedHeight == pixels)
        return;
    titles->fixedHeight = pixels;
    titles->updateGeometry();
    // The header's size hint changed; the view re-lays its header and viewport around it.
    updateGeometries();
}

void DBGrid::applyRowHeight(int pixels)
{
    // The previous flag is restored rather than cleared, so a nested call does not end an outer
    // one early. Resizes signalled during the call find isApplyingRowHeight() true.
    const bool before = m_applyingRowHeight;
    m_applyingRowHeight = true;
    verticalHeader()->setDefaultSectionSize(pixels);
    m_applyingRowHeight = before;
}

int DBGrid::naturalRowHeight() const
{
    // The font height plus 4 pixels; for example, a 16-pixel font gives 20-pixel rows.
    return fontMetrics().height() + 4;
}

void DBGrid::paintCell(QPainter *painter, const QStyleOptionViewItem &option,
                       const QModelIndex &index,
                       const std::function<void(const QStyleOptionViewItem &)> &defaultPaint) const
{
    QStyleOptionViewItem opt(option);
    prepareCell(opt, index);
    // prepareCell took the highlight off a cell the view had selected.
    if ((option.state & QStyle::State_Selected) && !(opt.state & QStyle::State_Selected)) {
        // The view has already laid the selection colour under the cell.
        QPalette::ColorGroup group = QPalette::Disabled;
        // The colour group follows the cell's state: Disabled unless enabled, then Active or
        // Inactive by whether the window is active.
        if (opt.state & QStyle::State_Enabled)
            group = opt.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        painter->fillRect(opt.rect, opt.backgroundBrush.style() != Qt::NoBrush
                                        ? opt.backgroundBrush
                                        : opt.palette.brush(group, QPalette::Base));
    }
    defaultPaint(opt);
    drawCellExtras(painter, opt, index);
    if (DrawColumnCell) {
        // The painter is saved and restored so that the owner's pen, brush or clipping do not leak
        // into the next cell.
        painter->save();
        DrawColumnCell(*painter, opt.rect, index.column(), index, opt.state);
        painter->restore();
    }
}

// The grid changes nothing by default.
void DBGrid::prepareCell(QStyleOptionViewItem &, const QModelIndex &) const {}

void DBGrid::drawCellExtras(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const {}

void DBGrid::keyboardSearch(const QString &)
{
    // Searching by typed letters would read every row of a long result; the windows have their
    // own find commands.
}

void DBGrid::gridLayoutChanged()
{
    applyColumnWidths();
}

void DBGrid::applyColumnWidths()
{
    // One entry per column: name, given width, and "+" when the field was found. For example, Name
    // with no width and a field, and Qty at 80 with none, give "Name/0+" and "Qty/80". Any change
    // in name, width or field found gives a new signature.
    QStringList signature;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const GridColumn &col = m_model->columnAt(c);
        signature << col.fieldName + QLatin1Char('/') + QString::number(col.width)
                         + (m_model->fieldAt(c) ? QStringLiteral("+") : QString());
    }
    if (signature == m_widthsFor)
        return;     // the user's widths stay as long as the columns do
    m_widthsFor = signature;
    const QFontMetrics cells = fontMetrics();
    const QFontMetrics titles = horizontalHeader()->fontMetrics();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const GridColumn &col = m_model->columnAt(c);
        // A given width wins; a column with neither a width nor a field keeps the width it has.
        if (col.width > 0)
            setColumnWidth(c, col.width);
        else if (const Field *f = m_model->fieldAt(c))
            setColumnWidth(c, naturalWidth(*f, m_model->headerData(c, Qt::Horizontal).toString(),
                                           cells, titles));
    }
}

void DBGrid::followDataset()
{
    Dataset *ds = m_model->dataset();
    // With no dataset or no columns there is no cell to put the cursor on.
    if (!ds || m_model->columnCount() == 0)
        return;
    const int row = ds->currentIndex();
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex current = currentIndex();
    // With no current cell, the column shown first; titles can be moved, so this need not be
    // column 0.
    const int column = current.isValid() ? current.column() : horizontalHeader()->logicalIndex(0);
    const QModelIndex target = m_model->index(row, qMax(column, 0));
    if (target != current) {
        const bool before = m_following;
        // Keeps currentChanged from sending this move back to the dataset; the previous flag is
        // restored for nested calls.
        m_following = true;
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
        m_following = before;
    }
    // Scrolls even when the cell is already current, so the record comes into view.
    scrollTo(target);
}

QModelIndex DBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    Dataset *ds = m_model->dataset();
    if (ds && (modifiers & Qt::ControlModifier) && (action == MoveHome || action == MoveEnd)) {
        // First and last record: the dataset reads the one block it lands in. Leaving a record
        // being edited posts it, as any move of the dataset's cursor does.
        try {
            if (action == MoveHome)
                ds->first();
            else
                ds->last();
        } catch (const DbError &e) {
            emit error(e.message());
        }
        // After a failure, the row the dataset actually stands on still decides the cell returned.
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        // An invalid index leaves the view's current cell where it is.
        if (ds->currentIndex() < 0 || m_model->columnCount() == 0)
            return QModelIndex();
        // This row equals the dataset's current index, so the currentChanged that follows does not
        // move the dataset again.
        return m_model->index(ds->currentIndex(), column);
    }
    return QTableView::moveCursor(action, modifiers);
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Moves made by followDataset, and the loss of the current cell, leave the dataset alone.
    if (m_following || !current.isValid())
        return;
    Dataset *ds = m_model->dataset();
    if (!ds || current.row() == ds->currentIndex())
        return;
    try {
        // Record numbers start at 1: row 0 is record 1.
        ds->setRecNo(current.row() + 1);    // posts a record being edited first
    } catch (const DbError &e) {
        emit error(e.message());
        // Back to the record the dataset stayed on, once this change has run its course.
        QMetaObject::invokeMethod(this, &DBGrid::followDataset, Qt::QueuedConnection);
    }
}

void DBGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        applyRowHeight(naturalRowHeight());
        // The signature holds no font, so it is cleared to force the widths to be worked out
        // again.
        m_widthsFor.clear();
        gridLayoutChanged();
    }
}

bool DBGrid::eventFilter(QObject *watched, QEvent *event)
{
    // A font change on the title row reaches gridLayoutChanged here, as one on the grid does
    // through changeEvent.
    if (watched == horizontalHeader() && event->type() == QEvent::FontChange)
        gridLayoutChanged();
    return QTableView::eventFilter(watched, event);
}
