/*
 * A modal finder for partial text that serves four kinds of caller, chosen by the name of the
 * caller's data source. SetFindDataSource must run before exec. It sets the mode, the grid
 * columns, the caption and the width, then runs a first search. Sub Select and Show All build a
 * statement for the mode and pass it to RunFindQuery, which binds the current organisation or call
 * in the notes modes before opening. Yes moves the caller's dataset to the chosen row's key with
 * locate, then accepts.
 */
#include "TFindOrgForm.h"

#include "BusyCursor.h"
#include "ControlColors.h"
#include "DataSource.h"
#include "Dataset.h"
#include "FindParts.h"
#include "RunGuarded.h"
#include "TDBGridPlus.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using FindStatements::FindMode;

namespace {

// How each kind of search shows its results and which key it copies back.
struct ModeLayout
{
    // Untranslated source text, marked with QT_TRANSLATE_NOOP and translated in SetFindDataSource
    // under the same "TFindOrgForm" context.
    const char *caption;
    QList<GridColumn> columns;
    // Names the key column read from the result and also the field located in the caller's
    // dataset.
    const char *keyField;
};

ModeLayout layoutOf(FindMode mode)
{
    auto column = [](const char *field, const QString &title, int width) {
        return GridColumn{QLatin1String(field), title, width, true, {}};
    };
    switch (mode) {
    case FindMode::Organisations:
        return {QT_TRANSLATE_NOOP("TFindOrgForm", "Find Organization"),
                {column("OrganizationName", TFindOrgForm::tr("Organization"), 160)}, "OrgID"};
    case FindMode::People:
        return {QT_TRANSLATE_NOOP("TFindOrgForm", "Find People"),
                {column("FullName", TFindOrgForm::tr("People"), 160)}, "PersonID"};
    case FindMode::CallNotes:
        return {QT_TRANSLATE_NOOP("TFindOrgForm", "Find Partial Text in notes"),
                {column("CallID", QString(), 20), column("Notes", QString(), 380)}, "CallID"};
    case FindMode::ActionNotes:
        return {QT_TRANSLATE_NOOP("TFindOrgForm", "Find Partial Text in notes"),
                {column("ActionID", QString(), 20), column("Notes", QString(), 380)}, "ActionID"};
    case FindMode::None:
        break;
    }
    // For None both pointers are null: SetFindDataSource leaves the title as it is, and
    // YesButtonClick locates nothing.
    return {nullptr, {}, nullptr};
}

int columnsWidth(const QList<GridColumn> &columns)
{
    int width = 0;
    for (const GridColumn &c : columns)
        width += c.width;
    return width;
}

// The organisations and people modes show one 160-wide column; wider columns widen the window.
constexpr int kNarrowGridColumns = 160;

} // namespace

TFindOrgForm::TFindOrgForm(const DirectoryContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FindOrgForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);

    const auto results = FindParts::makeResultQuery(ctx.dm.OrgADOQuery->engine(), this);
    FindADOQuery = results.query;
    FindDataSource = results.source;

    FindPanel = new QFrame(this);
    FindPanel->setObjectName(QStringLiteral("FindPanel"));
    FindPanel->setFrameShape(QFrame::StyledPanel);
    FindPanel->setToolTip(tr("Enter,DblCllick grid or Yes to choose"));
    FindEdit = new QLineEdit(FindPanel);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindEdit->setToolTip(tr("Enter partial text"));
    FindEdit->setAccessibleName(tr("Enter partial text"));
    FindEdit->setAccessibleDescription(tr("Enter,DblCllick grid or Yes to choose"));
    ControlColors::applyEditable(FindEdit, true);
    auto *panelLayout = new QHBoxLayout(FindPanel);
    panelLayout->setContentsMargins(6, 6, 6, 6);
    panelLayout->addWidget(FindEdit);

    DBGrid1 = new TDBGridPlus(this);
    DBGrid1->setToolTip(tr("Enter/DblClick select"));
    DBGrid1->setDefaultRowHeight(20);
    DBGrid1->setRowSizingAllowed(true);
    FindParts::setUpResultGrid(DBGrid1, FindDataSource, tr("Enter/DblClick select"),
                               [this] { YesButtonClick(); });

    SubSelectButton = FindParts::subSelectButton(this, [this] { SubSelectButtonClick(); });
    ShowAllButton = FindParts::guardedButton(this, tr("Show &All"), "ShowAllButton",
                                             [this] { ShowAllButtonClick(); });
    YesButton = FindParts::guardedButton(this, tr("&Yes"), "YesButton",
                                         [this] { YesButtonClick(); });
    YesButton->setToolTip(tr("Choose Org"));
    YesButton->setAccessibleDescription(tr("Choose Org"));
    CancelButton = FindParts::guardedButton(this, tr("Cancel"), "CancelButton",
                                            [this] { reject(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FindPanel);
    QHBoxLayout *body = FindParts::gridWithButtons(
        FindEdit, DBGrid1, {SubSelectButton, ShowAllButton, YesButton, CancelButton});
    layout->addLayout(body, 1);

    // The width before wide columns are added; SetFindDataSource grows the window from this value.
    m_baseWidth = 330;
    resize(m_baseWidth, 340);
    setMinimumSize(300, 240);
    FindEdit->setFocus(Qt::OtherFocusReason);
}

TFindOrgForm::~TFindOrgForm() = default;

void TFindOrgForm::SetFindDataSource(DataSource *source)
{
    m_source = source;
    // A null source behaves like an unknown one: mode None, no columns, and searches that do
    // nothing.
    m_mode = source ? FindStatements::findModeOf(source->objectName()) : FindMode::None;
    // Width example: the notes modes need 20 + 380 = 400, which is 240 beyond 160, so the window
    // becomes 330 + 240 = 570 wide; the other two modes stay at 330.
    const ModeLayout shown = layoutOf(m_mode);
    DBGrid1->setColumns({});
    DBGrid1->setColumns(shown.columns);
    if (shown.caption) {
        setWindowTitle(tr(shown.caption));
        setAccessibleName(tr(shown.caption));
    }
    // The window grows by what the mode's columns need beyond the narrow ones.
    resize(m_baseWidth + qMax(0, columnsWidth(shown.columns) - kNarrowGridColumns), height());
    // The first search runs while the text box is still empty, so the window opens listing
    // everything the mode covers, with only open rows in the notes modes when the filter applies.
    runGuarded([this] { SubSelectButtonClick(); });
}

QString TFindOrgForm::openOnly() const
{
    const bool browserOpen = !m_ctx.main.CallsActionsForm.isNull();
    const auto &showsCompleted = m_ctx.main.browserShowsCompleted;
    // browserShowsCompleted is called only when it is set; when it is unset, completed rows count
    // as not shown.
    return FindStatements::openOnlyFilter(browserOpen, showsCompleted && showsCompleted(),
                                          m_ctx.constants.StatusClosedID);
}

void TFindOrgForm::SubSelectButtonClick()
{
    if (m_mode == FindMode::None)
        return;
    RunFindQuery(FindStatements::subSelect(m_mode, FindEdit->text(), openOnly()));
}

void TFindOrgForm::ShowAllButtonClick()
{
    if (m_mode == FindMode::None)
        return;
    RunFindQuery(FindStatements::showAll(m_mode));
}

void TFindOrgForm::RunFindQuery(const QString &jetSql)
{
    FindParts::replaceStatement(*FindADOQuery, jetSql);
    // Only the notes statements carry a ":OrgID" or ":CallID" marker, so only they have a
    // parameter to bind.
    if (FindStatements::isNotesMode(m_mode) && !FindADOQuery->params().empty()) {
        // The calls of the current organisation, the actions of the current call.
        const bool calls = m_mode == FindMode::CallNotes;
        const Dataset &owner = calls ? *m_ctx.dm.OrgADOQuery : *m_ctx.dm.CallsByOrgIDADOQuery;
        const QString keyField = calls ? QStringLiteral("OrgID") : QStringLiteral("CallID");
        // When the owner is inactive or empty, or lacks the key field, the parameter is bound to
        // null, and the "(OrgID = :OrgID)" comparison then matches no row.
        const Field *key =
            owner.isActive() && !owner.isEmpty() ? owner.findField(keyField) : nullptr;
        // The first parameter's name is reused, so the statement's own marker receives the owner's
        // key.
        const QString name = FindADOQuery->params().front().name;
        FindADOQuery->addParam(name, FieldType::Integer);
        FindADOQuery->setParamValue(name, key ? key->value() : QVariant());
    }
    FindADOQuery->open();
}

void TFindOrgForm::YesButtonClick()
{
    const ModeLayout shown = layoutOf(m_mode);
    {
        // The inner block ends the busy cursor before done() hands control back to exec's caller.
        BusyCursor busy;
        if (shown.keyField) {
            const QString keyField = QLatin1String(shown.keyField);
            const int key = FindParts::currentResultKey(*FindADOQuery, keyField);
            Dataset *target = m_source ? m_source->dataset() : nullptr;
            // A key of 0 means an empty result; locate is also skipped when there is no caller
            // dataset.
            if (key != 0 && target)
                target->locate(keyField, key);
        }
    }
    done(QDialog::Accepted);
}

void TFindOrgForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        // The window is centred on the main window's frame on its first show only.
        FindParts::centreOn(this, m_ctx.main.frameGeometry());
    }
}

void showFindOrgForm(const DirectoryContext &ctx, DataSource &source)
{
    QPointer<TFindOrgForm> form = new TFindOrgForm(ctx, &ctx.main);
    form->SetFindDataSource(&source);
    // exec blocks until the window is accepted or rejected; after Yes, the chosen row is already
    // current in the caller's dataset.
    form->exec();
}
