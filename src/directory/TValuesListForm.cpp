/*
 * A "Values List" window built on three datasets that share the data module's engine: a read-only
 * categories table, a values table tied to it by ValueCategoryID, and a query of the current
 * category's defaults. Each save of a value goes through ValueListADOTableBeforePost, which
 * refuses system rows and records that in m_postRefused, and then ValueListADOTableAfterPost,
 * which re-reads the values, checks for several defaults, refreshes the lists or captions fed by
 * the category and, once DefaultsChanged is set, reloads the defaults. takeCategoryOfCurrentValue
 * must run before every open of the defaults query, because it sets that query's only parameter.
 * Keys go through RecordKeys to the navigator of the list that has focus.
 */
#include "TValuesListForm.h"

#include "ControlErrors.h"
#include "Dataset.h"
#include "DatasetModel.h"
#include "DataSource.h"
#include "DBNavigator.h"
#include "DirectoryStatements.h"
#include "LoadedConstants.h"
#include "Prompter.h"
#include "RecordKeys.h"
#include "RunGuarded.h"
#include "TDBGridPlus.h"
#include "TIsDefaultCheckForm.h"
#include "UserFieldLabels.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QSplitter>
#include <QVBoxLayout>
#include <utility>

namespace {

// The default row height given to both grids, so the category and value lists show rows of the
// same height.
constexpr int kRowHeight = 17;

const QString kValueCategory = QStringLiteral("ValueCategory");
const QString kIsDefault = QStringLiteral("IsDefault");
const QString kValueCategoryID = QStringLiteral("ValueCategoryID");

// Categories whose values are the captions of a window's five user fields.
struct CaptionWindow
{
    const char *category;
    // Pointer to the main window's member that holds that window; its QPointer is null while the
    // window is not open.
    QPointer<QWidget> TKELDMainMDIForm::*window;
};
// Names are compared with exact, case-sensitive equality in refreshDependents, and each name
// appears once across both tables.
const CaptionWindow kCaptionWindows[] = {
    {"Person User Fields", &TKELDMainMDIForm::PeopleForm},
    {"Organization User Fields", &TKELDMainMDIForm::OrgForm},
    {"Call User Fields", &TKELDMainMDIForm::CallForm},
    {"Action User Fields", &TKELDMainMDIForm::ActionsForm},
};

// Categories whose values the data module lists for the choosers and lookups.
struct SharedList
{
    const char *category;
    // Pointer to the data module's query that is re-read when a value of that category is saved.
    Dataset *TDataModule1::*list;
};
const SharedList kSharedLists[] = {
    {"Status", &TDataModule1::ValuesListStatusADOQuery},
    {"Call Method", &TDataModule1::ValuesListMethodADOQuery},
    {"Call Type", &TDataModule1::ValuesListCallTypeADOQuery},
    {"Country", &TDataModule1::ValuesListCountryADOQuery},
    {"Person Type", &TDataModule1::ValuesListPersonTypeADOQuery},
    {"Organization Type", &TDataModule1::ValuesListOrgTypeADOQuery},
};

// Closes a query however the work with it ends.
class ClosingAfterwards
{
public:
    // Holds only a reference, so the dataset must outlive the guard.
    explicit ClosingAfterwards(Dataset &dataset) : m_dataset(dataset) {}
    ~ClosingAfterwards()
    {
        // Errors from close are swallowed because a destructor that throws while an exception
        // unwinds would end the program.
        try {
            m_dataset.close();
        } catch (...) {
        }
    }
    ClosingAfterwards(const ClosingAfterwards &) = delete;
    ClosingAfterwards &operator=(const ClosingAfterwards &) = delete;

private:
    Dataset &m_dataset;
};

// Opens only a closed dataset; an already active one is left as it is.
void openIfClosed(Dataset &dataset)
{
    if (!dataset.isActive())
        dataset.open();
}

} // namespace

TValuesListForm::TValuesListForm(const DirectoryContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("ValuesListForm"));
    setWindowTitle(tr("Values List"));
    setAccessibleName(tr("Values List"));

    // ---- datasets
    Engine *engine = ctx.dm.ValueCategoryADOTable->engine();
    // Parented to the window, so the dataset is deleted with it.
    ValueCategoryADOTable = new Dataset(engine, this);
    ValueCategoryADOTable->setObjectName(QStringLiteral("ValueCategoryADOTable"));
    ValueCategoryADOTable->setTableName(QStringLiteral("tblValueCategory"));
    ValueCategoryADOTable->setReadOnly(true);
    ValueCategoryDataSource = new DataSource(ValueCategoryADOTable, this);
    ValueCategoryDataSource->setObjectName(QStringLiteral("ValueCategoryDataSource"));

    ValueListADOTable = new Dataset(engine, this);
    ValueListADOTable->setObjectName(QStringLiteral("ValueListADOTable"));
    ValueListADOTable->setTableName(QStringLiteral("tblValuesList"));
    // Together with the master fields and source below, this keeps the values table showing only
    // the rows whose ValueCategoryID matches the current category.
    ValueListADOTable->setSortField(QStringLiteral("ValueCategoryID"));
    ValueListADOTable->setMasterFields({kValueCategoryID});
    ValueListADOTable->setMasterSource(ValueCategoryDataSource);
    ValueListDataSource = new DataSource(ValueListADOTable, this);
    ValueListDataSource->setObjectName(QStringLiteral("ValueListDataSource"));

    IsDefaultCheckADOQuery = new Dataset(engine, this);
    IsDefaultCheckADOQuery->setObjectName(QStringLiteral("IsDefaultCheckADOQuery"));
    // The ValueCategoryID parameter is filled by takeCategoryOfCurrentValue before each open.
    IsDefaultCheckADOQuery->setSql(DirectoryStatements::defaultsOfCategory());
    IsDefaultCheckADOQuery->addParam(kValueCategoryID, FieldType::Integer);
    IsDefaultCheckDataSource = new DataSource(IsDefaultCheckADOQuery, this);
    IsDefaultCheckDataSource->setObjectName(QStringLiteral("IsDefaultCheckDataSource"));

    ValueListADOTable->listen(&Dataset::beforePost, this,
                              [this](Dataset &values) { ValueListADOTableBeforePost(values); });
    ValueListADOTable->listen(&Dataset::afterPost, this,
                              [this](Dataset &) { ValueListADOTableAfterPost(); });
    // Any edit of IsDefault sets the flag, even one that is later set back, and the field name is
    // matched without regard to case.
    ValueListADOTable->listen(&Dataset::afterFieldChange, this, [this](Field &f) {
        if (f.name().compare(kIsDefault, Qt::CaseInsensitive) == 0)
            DefaultsChanged = true;
    });
    // A refused delete drops any pending change, keeps the row and lets the engine's message
    // through.
    ValueListADOTable->listen(&Dataset::deleteFailed, this,
                              [](Dataset &values, const DbError &, Dataset::DeleteErrorAction &) {
                                  values.cancelUpdates();
                              });

    // The default handler runs the dialog modally; CheckMultipleDefaults calls whatever is stored
    // here.
    showMultipleDefaults = [](TIsDefaultCheckForm &dialog) { dialog.exec(); };

    // ---- categories
    auto *categoryPanel = new QWidget(this);
    CategoryDBNavigator = new DBNavigator(categoryPanel);
    CategoryDBNavigator->setObjectName(QStringLiteral("CategoryDBNavigator"));
    // Only moving buttons, since the categories cannot be changed from this window.
    CategoryDBNavigator->setVisibleButtons(DBNavigator::kMoveButtons);
    CategoryDBNavigator->setDataSource(ValueCategoryDataSource);

    CategoryDBGrid = new TDBGridPlus(categoryPanel);
    CategoryDBGrid->setObjectName(QStringLiteral("CategoryDBGrid"));
    CategoryDBGrid->setAccessibleName(tr("Value Categories"));
    CategoryDBGrid->setDefaultRowHeight(kRowHeight);
    CategoryDBGrid->setReadOnly(true);
    CategoryDBGrid->setDataSource(ValueCategoryDataSource);
    CategoryDBGrid->setColumns({
        // The key's full name would not fit its narrow column.
        GridColumn{kValueCategoryID, tr("ID"), 50, true, {}},
        GridColumn{kValueCategory, QString(), 127, true, {}},
    });

    auto *categoryLayout = new QVBoxLayout(categoryPanel);
    categoryLayout->setContentsMargins(0, 0, 0, 0);
    categoryLayout->addWidget(CategoryDBNavigator, 0, Qt::AlignLeft);
    categoryLayout->addWidget(CategoryDBGrid, 1);

    // ---- values
    auto *valuesPanel = new QWidget(this);
    ValuesDBNavigator = new DBNavigator(valuesPanel);
    ValuesDBNavigator->setObjectName(QStringLiteral("ValuesDBNavigator"));
    ValuesDBNavigator->setDataSource(ValueListDataSource);
    // Deletions are confirmed through the shared Prompter rather than by the navigator itself.
    ValuesDBNavigator->confirmDelete = [](const QString &question) {
        return Prompter::instance().confirm(question);
    };

    ValuesDBGrid = new TDBGridPlus(valuesPanel);
    ValuesDBGrid->setObjectName(QStringLiteral("ValuesDBGrid"));
    ValuesDBGrid->setAccessibleName(tr("Values"));
    ValuesDBGrid->setDefaultRowHeight(kRowHeight);
    ValuesDBGrid->setDataSource(ValueListDataSource);
    ValuesDBGrid->setColumns({
        GridColumn{QStringLiteral("ValueID"), QString(), 50, true, {}},
        GridColumn{QStringLiteral("Description"), QString(), 120, false, {}},
        GridColumn{kIsDefault, QString(), 60, false,
                   {QStringLiteral("False"), QStringLiteral("True")}},
        GridColumn{QStringLiteral("Sequence"), QString(), 57, false, {}},
    });

    auto *valuesLayout = new QVBoxLayout(valuesPanel);
    valuesLayout->setContentsMargins(0, 0, 0, 0);
    valuesLayout->addWidget(ValuesDBNavigator, 0, Qt::AlignLeft);
    valuesLayout->addWidget(ValuesDBGrid, 1);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(categoryPanel);
    Splitter1->addWidget(valuesPanel);
    // Only the values panel grows when the window is resized; 225 and 395 are the starting widths
    // of the two panels.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({225, 395});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Splitter1);
    ControlErrors::showThroughPrompter(this);

    // Runs after the controls exist, because it may hide buttons of ValuesDBNavigator.
    FormCreate();

    // Every key the window receives is offered to handleKey first.
    RecordKeys::install(this, [this](QObject *watched, QKeyEvent *key) {
        return handleKey(watched, key);
    });
    ValuesDBGrid->setFocus(Qt::OtherFocusReason);
}

TValuesListForm::~TValuesListForm()
{
    // The values table is the data module's and outlives the window: its events must not reach
    // the window while its controls are being deleted, before QObject would disconnect them.
    ValueListADOTable->disconnect(this);
}

void TValuesListForm::FormCreate()
{
    openIfClosed(*ValueCategoryADOTable);
    openIfClosed(*ValueListADOTable);
    // The parameter is taken from the first value of the current category before the query opens;
    // with no values it is null.
    if (!IsDefaultCheckADOQuery->isActive()) {
        takeCategoryOfCurrentValue();
        IsDefaultCheckADOQuery->open();
    }
    // An archive is read-only: the values can be looked at, not changed.
    if (m_ctx.archive())
        ValuesDBNavigator->setVisibleButtons(
            DBNavigator::kAllButtons &
            ~DBNavigator::Buttons(DBNavigator::Insert | DBNavigator::Delete | DBNavigator::Edit |
                                  DBNavigator::Post));
}

bool TValuesListForm::locateCategory(const QString &category)
{
    // Returns false on a closed table instead of trying to locate on it.
    return ValueCategoryADOTable->isActive() &&
           ValueCategoryADOTable->locate(kValueCategory, category);
}

void TValuesListForm::ValueListADOTableBeforePost(Dataset &values)
{
    // Cleared at the start of every save so that the flag only describes the save under way.
    m_postRefused = false;
    // A null SysID marks a value the user owns, and its save goes ahead untouched.
    if (values.field(QStringLiteral("SysID")).isNull())
        return;
    Prompter::instance().message(tr("Sorry, that record is required by the system\r\n"
                                    "             You can't change that"),
                                 Prompter::Kind::Warning);
    // The row goes back to what is stored and nothing is written.
    values.cancel();
    // ValueListADOTableAfterPost reads this flag and skips all its follow-up work for a save that
    // wrote nothing.
    m_postRefused = true;
}

void TValuesListForm::ValueListADOTableAfterPost()
{
    // Reads and clears the flag in one step, so the next save starts out unrefused.
    if (std::exchange(m_postRefused, false))
        return;
    // Re-reads the values first, so the defaults check below takes its category from the refreshed
    // current row.
    ValueListADOTable->requery();
    CheckMultipleDefaults();
    // With no categories the name is empty, which matches neither table in refreshDependents, so
    // nothing is re-read.
    refreshDependents(ValueCategoryADOTable->isEmpty()
                          ? QString()
                          : ValueCategoryADOTable->field(kValueCategory).asString());
    // DefaultsChanged is never reset, so once any default has changed, every later save reloads
    // the defaults from the data module's own tables.
    if (DefaultsChanged)
        ReloadDefaultValues(*m_ctx.dm.ValueCategoryADOTable, *m_ctx.dm.ValueListADOTable,
                            m_ctx.constants);
}

void TValuesListForm::CheckMultipleDefaults()
{
    {
        Dataset &defaults = *IsDefaultCheckADOQuery;
        // Closed again afterwards, dropping whatever the dialog left unsaved.
        const ClosingAfterwards closing(defaults);
        // Closed and reopened so that the new parameter takes effect even when the query is
        // already open.
        defaults.close();
        takeCategoryOfCurrentValue();
        defaults.open();
        // Going to the last row and back leaves the query on its first default, with every row
        // visited before recordCount is read.
        defaults.last();
        defaults.first();
        // For example, two values both marked as default give a count of 2: the message shows and
        // then the dialog; one default or none shows nothing.
        if (defaults.recordCount() > 1) {
            Prompter::instance().message(tr("You have more than one default"));
            TIsDefaultCheckForm dialog(IsDefaultCheckDataSource, this);
            showMultipleDefaults(dialog);
        }
    }
    // Runs after the guard has closed the query, so the values grid shows whatever the dialog
    // saved.
    ValueListADOTable->refresh();
}

void TValuesListForm::takeCategoryOfCurrentValue()
{
    const Dataset &values = *ValueListADOTable;
    // A closed or empty values table gives a null parameter.
    IsDefaultCheckADOQuery->setParamValue(
        kValueCategoryID, values.isActive() && !values.isEmpty()
                              ? values.field(kValueCategoryID).value()
                              : QVariant());
}

void TValuesListForm::refreshDependents(const QString &category)
{
    // The caption categories are checked first; a name match returns even when that window is
    // closed. With "Person User Fields" and no People window open, the cast gets null and nothing
    // is reloaded.
    for (const CaptionWindow &c : kCaptionWindows) {
        if (category != QLatin1String(c.category))
            continue;
        if (auto *captions = dynamic_cast<UserFieldCaptions *>((m_ctx.main.*c.window).data()))
            captions->reloadUserFieldLabels();
        return;
    }
    // A category found in neither table re-reads nothing.
    for (const SharedList &l : kSharedLists) {
        if (category == QLatin1String(l.category)) {
            (m_ctx.dm.*l.list)->requery();
            return;
        }
    }
}

void TValuesListForm::closeEvent(QCloseEvent *event)
{
    // An edit not yet saved is dropped with the window.
    runGuarded([this] {
        // Inside runGuarded, so an error while cancelling does not stop the window from closing.
        if (ValueListADOTable->isEditing())
            ValueListADOTable->cancel();
    });
    event->accept();
    // The main window's pointer is cleared only once, and only while it still points to this
    // window.
    if (!m_closed) {
        m_closed = true;
        if (m_ctx.main.ValuesListForm == this)
            m_ctx.main.ValuesListForm.clear();
    }
}

bool TValuesListForm::handleKey(QObject *watched, QKeyEvent *key)
{
    RecordKeys::Actions actions;
    actions.cancel = [this] { runGuarded([this] { close(); }); };
    // Example: with focus in the category grid or on one of the category navigator's buttons,
    // PageDown-style moves go to CategoryDBNavigator; from anywhere else they go to
    // ValuesDBNavigator.
    actions.move = [this, watched](DBNavigator::Button button) {
        // The keys move the list the focus is in.
        const bool categories =
            watched == CategoryDBGrid || watched == CategoryDBNavigator ||
            CategoryDBNavigator->isAncestorOf(qobject_cast<QWidget *>(watched));
        DBNavigator *navigator = categories ? CategoryDBNavigator : ValuesDBNavigator;
        runGuarded([&] { navigator->doAction(button); });
    };
    return RecordKeys::handle(watched, key, actions);
}
