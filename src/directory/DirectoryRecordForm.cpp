/*
 * Builds the frame shared by the Organisations and People record windows. It sets up the tool bar,
 * the Reference row, the tab pages with the notes memo, and the Cancel and Done buttons. Each
 * window gets its own dataset and source, made by makeRecordSource inside the base RecordForm. A
 * derived constructor adds its details page and rows with addDetailsPage, addEditRow and
 * addInputDateRow, and ends by calling finishConstruction. That call opens the datasets, formats
 * InputDate and applies the archive rule. Dataset events go to the derived initNewRecord and
 * recordSaved, and navigator clicks bring the details page forward.
 */
#include "DirectoryRecordForm.h"

#include "DBEdit.h"
#include "DBMemo.h"
#include "DBText.h"
#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"
#include "FormParts.h"
#include "Prompter.h"
#include "UserFieldsPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kInputDateFormat = QStringLiteral("dd/mm/yyyy hh:nn");

// The rows the window maintains, its own: the dataset and the source the find window knows.
DataSource *makeRecordSource(Engine *engine, const QString &sql, const char *datasetName,
                             const char *sourceName, QWidget *window)
{
    // The dataset and source are parented to the window, so Qt deletes them with it.
    auto *rows = new Dataset(engine, window);
    rows->setObjectName(QLatin1String(datasetName));
    rows->setSql(sql);
    auto *source = new DataSource(rows, window);
    source->setObjectName(QLatin1String(sourceName));
    return source;
}

} // namespace

// The factory lambda captures ctx and place by reference, and it builds the record source from the
// Place's SQL and names.
DirectoryRecordForm::DirectoryRecordForm(const DirectoryContext &ctx, const Place &place,
                                         QWidget *parent)
    : RecordForm(ctx.main, ctx.dm.OrgADOQuery->engine(),
                 {place.objectName, place.caption, place.self, place.userFieldCategory,
                  place.labelQueryName, tr("Notes and User Fields"), tr("Cancel")},
                 [&](QWidget *window) {
                     // The source's object name is place.sourceName, the name the find window
                     // knows it by.
                     return makeRecordSource(ctx.dm.OrgADOQuery->engine(), place.sql,
                                             place.datasetName, place.sourceName, window);
                 },
                 parent),
      m_ctx(ctx),
      m_record(&record())
{
    // Released, not hidden, when it closes; its datasets go with it.
    setAttribute(Qt::WA_DeleteOnClose);

    // Both handlers dispatch to pure virtuals, so every concrete window must supply its new-row
    // defaults and its post-save re-reads.
    m_record->listen(&Dataset::afterInsert, this, [this](Dataset &row) { initNewRecord(row); });
    m_record->listen(&Dataset::afterPost, this, [this](Dataset &) { recordSaved(); });
    // A refused delete shows the row again unchanged and lets the engine's message through.
    m_record->listen(&Dataset::deleteFailed, this,
                     [](Dataset &row, const DbError &, Dataset::DeleteErrorAction &) {
                         // The error action is left as the engine set it; only the row's pending
                         // change is undone.
                         row.cancelUpdates();
                     });

    // ---- tool bar
    DBNavigator1->confirmDelete = [](const QString &question) {
        // The navigator asks before a delete, and its return value decides whether the delete goes
        // ahead.
        return Prompter::instance().confirm(question);
    };
    connect(DBNavigator1, &DBNavigator::clicked, this, &DirectoryRecordForm::DBNavigator1Click);

    NameDBText = new DBText(this);
    NameDBText->setObjectName(QStringLiteral("NameDBText"));
    NameDBText->setDataSource(recordSource());
    NameDBText->setDataField(place.nameField);
    NameDBText->setAccessibleName(place.nameCaption);
    NameDBText->setFrameShape(QFrame::StyledPanel);
    NameDBText->setMinimumWidth(160);
    NameDBText->setContentsMargins(3, 1, 3, 1);
    // The name display is described by the value it shows.
    FormParts::describeByValue(NameDBText);

    RecordPositionLabel->setMinimumWidth(72);
    RecordPositionLabel->setFrameShape(QFrame::StyledPanel);

    TitleLabel = FormParts::titleLabel(place.title, this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(DBNavigator1);
    bar->addWidget(NameDBText, 1);
    bar->addWidget(FindButton);
    bar->addWidget(RecordPositionLabel);
    // The title and the close button keep to the right end whatever the width.
    bar->addStretch(0);
    bar->addSpacing(12);
    bar->addWidget(TitleLabel);
    bar->addWidget(CloseToolButton);

    // ---- "Reference:", next after the tool bar from the keyboard
    ReferenceDBEdit = new DBEdit(this);
    ReferenceDBEdit->setObjectName(QStringLiteral("ReferenceDBEdit"));
    ReferenceDBEdit->setDataSource(recordSource());
    ReferenceDBEdit->setDataField(place.referenceField);
    ReferenceDBEdit->setMaximumWidth(180);
    setTabOrder(CloseToolButton, ReferenceDBEdit);
    auto *reference = new QHBoxLayout;
    reference->addWidget(FormParts::captionFor(ReferenceDBEdit, tr("Reference:"), this));
    reference->addWidget(ReferenceDBEdit);
    reference->addStretch(1);

    // ---- pages, their tabs at the bottom edge; the notes under the user fields
    PageControl1->setTabPosition(QTabWidget::South);
    NotesDBMemo = new DBMemo(UserFieldsPage);
    NotesDBMemo->setObjectName(QStringLiteral("NotesDBMemo"));
    NotesDBMemo->setDataSource(recordSource());
    NotesDBMemo->setDataField(QStringLiteral("Notes"));
    // The memo follows the last user-field edit in tab order, so UserFieldEdits must not be empty
    // here.
    setTabOrder(UserFieldEdits.back(), NotesDBMemo);
    QLabel *notesCaption = FormParts::captionFor(NotesDBMemo, tr("Notes:"), UserFieldsPage);
    // Grid row 5 holds the notes; the caption is top-aligned so it sits level with the memo's
    // first line.
    UserFieldsPage->grid()->addWidget(notesCaption, 5, 0, Qt::AlignTop);
    UserFieldsPage->grid()->addWidget(NotesDBMemo, 5, 1);

    // ---- "Cancel" left, "&Done" right
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CancelButton);
    buttons->addStretch(1);
    buttons->addWidget(DoneButton);

    mainLayout()->addLayout(bar);
    mainLayout()->addLayout(reference);
    mainLayout()->addWidget(PageControl1, 1);
    mainLayout()->addLayout(buttons);
}

DirectoryRecordForm::~DirectoryRecordForm() = default;

void DirectoryRecordForm::addDetailsPage(QWidget *page, const QString &caption)
{
    m_detailsPage = page;
    // Inserting at index 0 puts the details tab before "Notes and User Fields" and makes it the
    // page shown.
    PageControl1->insertTab(0, page, caption);
    PageControl1->setCurrentIndex(0);
}

// The caption goes in the given column and the edit in the next one. For example, column 2 puts
// the caption in column 2 and the edit in column 3, so a grid can hold two edit rows side by side.
DBEdit *DirectoryRecordForm::addEditRow(QGridLayout *grid, int row, int column, QWidget *parent,
                                        const QString &caption, const QString &field,
                                        const char *objectName)
{
    auto *edit = new DBEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    edit->setDataSource(recordSource());
    edit->setDataField(field);
    grid->addWidget(FormParts::captionFor(edit, caption, parent), row, column);
    grid->addWidget(edit, row, column + 1);
    return edit;
}

DBText *DirectoryRecordForm::addInputDateRow(QGridLayout *grid, int row, int column,
                                             QWidget *parent)
{
    DBText *display = FormParts::addDisplayRow(grid, row, column, parent, tr("When Input:"),
                                               recordSource(), QStringLiteral("InputDate"));
    // findChild looks the display up by this name in finishConstruction.
    display->setObjectName(QStringLiteral("InputDateDBText"));
    return display;
}

void DirectoryRecordForm::finishConstruction(std::initializer_list<Dataset *> openInOrder,
                                             QWidget *firstFocus)
{
    // Datasets that are already active are skipped rather than reopened, so a dataset shared with
    // another window keeps its state.
    for (Dataset *d : openInOrder)
        if (!d->isActive())
            d->open();
    // Windows whose row has no InputDate skip the formatting.
    if (Field *input = m_record->findField(QStringLiteral("InputDate"))) {
        input->setDisplayFormat(kInputDateFormat);
        // The display took the first row's date when the dataset opened.
        if (auto *display = findChild<DBText *>(QStringLiteral("InputDateDBText")))
            display->showField();
    }
    // The archive rule comes after the datasets are open and before the base class finishes the
    // window.
    applyReadOnlyRule();
    RecordForm::finishConstruction(firstFocus);
}

void DirectoryRecordForm::applyReadOnlyRule()
{
    if (m_ctx.archive())
        DBNavigator1->setVisibleButtons(DBNavigator::kMoveButtons | DBNavigator::Cancel |
                                        DBNavigator::Refresh);
    else
        DBNavigator1->setVisibleButtons(DBNavigator::kAllButtons);
}

void DirectoryRecordForm::DBNavigator1Click(DBNavigator::Button which)
{
    // Only Insert and Edit switch pages. If no details page was added, m_detailsPage is null and
    // the pages stay as they are.
    if ((which == DBNavigator::Insert || which == DBNavigator::Edit) && m_detailsPage &&
        PageControl1->currentWidget() != m_detailsPage)
        PageControl1->setCurrentWidget(m_detailsPage);
    // The position label is updated after every button, including moves and deletes.
    refreshPosition();
}

bool DirectoryRecordForm::startNewRecord()
{
    if (m_ctx.archive() || !m_record->canModify())
        return false;
    DBNavigator1->doAction(DBNavigator::Insert);
    // The navigator's action may leave the dataset outside the insert state; in that case false is
    // returned.
    if (m_record->state() != Dataset::State::Insert)
        return false;
    // Runs the same follow-up as a click, so the details page comes forward and the position label
    // updates.
    DBNavigator1Click(DBNavigator::Insert);
    return true;
}

void DirectoryRecordForm::DoneButtonClick()
{
    // A failed save throws before the close: the window stays with the change pending.
    if (m_record->isEditing())
        m_record->post();
    close();
}
