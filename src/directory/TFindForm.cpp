/*
 * A non-modal window that finds an organisation by a person's name or a phone number and hands it
 * to the calls browser. Sub Select classifies the typed text. FindByName or FindByPhone then run
 * statements from FindStatements through runFindWithRetry, which replaces and opens the result
 * query. Yes reads the OrgID of the current result row and locates it in the organisations query,
 * then closes. showFindForm reuses the single window the main window refers to, and
 * releaseReference clears that reference.
 */
#include "TFindForm.h"

#include "BusyCursor.h"
#include "ControlColors.h"
#include "DBGrid.h"
#include "DataSource.h"
#include "Dataset.h"
#include "FindParts.h"
#include "FindStatements.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

TFindForm::TFindForm(const DirectoryContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("FindForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(tr("Find Org by Person/Phone"));
    setAccessibleName(tr("Find Org by Person/Phone"));

    // The result query runs on the same engine as the organisations query.
    const auto results = FindParts::makeResultQuery(ctx.dm.OrgADOQuery->engine(), this);
    FindADOQuery = results.query;
    FindDataSource = results.source;

    FindEdit = new QLineEdit(this);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindEdit->setAccessibleName(tr("Partial Phone Number or Person Name"));
    ControlColors::applyEditable(FindEdit, true);
    Label1 = new QLabel(tr("Partial Phone Number or Person Name"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(FindEdit);

    DBGrid1 = new DBGrid(this);
    FindParts::setUpResultGrid(DBGrid1, FindDataSource,
                               tr("Enter or double click chooses the organisation"),
                               [this] { YesButtonClick(); });

    SubSelectButton = FindParts::subSelectButton(this, [this] { SubSelectButtonClick(); });
    ClearButton = FindParts::guardedButton(this, tr("Clea&r"), "ClearButton",
                                           [this] { ClearButtonClick(); });
    YesButton = FindParts::guardedButton(this, tr("&Yes"), "YesButton",
                                         [this] { YesButtonClick(); });
    CancelButton = FindParts::guardedButton(this, tr("Cancel"), "CancelButton",
                                            [this] { reject(); });
    // However it closes, the main window no longer refers to it.
    connect(this, &QDialog::finished, this, [this] { releaseReference(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(FindEdit);
    QHBoxLayout *body = FindParts::gridWithButtons(
        FindEdit, DBGrid1, {SubSelectButton, ClearButton, YesButton, CancelButton});
    layout->addLayout(body, 1);

    setFixedSize(420, 320);
    FindEdit->setFocus(Qt::OtherFocusReason);
}

// The destructor clears the reference too, so it is cleared however the window goes away.
TFindForm::~TFindForm() { releaseReference(); }

void TFindForm::releaseReference()
{
    // The reference is cleared only while it still points at this window, so a newer find window
    // keeps its own.
    if (m_ctx.main.FindForm == this)
        m_ctx.main.FindForm = nullptr;
}

void TFindForm::SubSelectButtonClick()
{
    const FindStatements::PhoneOrName typed = FindStatements::classify(FindEdit->text());
    if (typed.phone)
        FindByPhone(typed.t);
    else
        FindByName(typed.t);
}

void TFindForm::showPeopleColumns()
{
    DBGrid1->setColumns({GridColumn{QStringLiteral("FullName"), tr("People"), 100, true, {}},
                         organisationColumn()});
}

GridColumn TFindForm::organisationColumn() const
{
    return GridColumn{QStringLiteral("OrganizationName"), tr("Organisation"), 130, true, {}};
}

bool TFindForm::runFind(const QString &jetSql)
{
    FindParts::replaceStatement(*FindADOQuery, jetSql);
    FindADOQuery->open();
    return !FindADOQuery->isEmpty();
}

bool TFindForm::runFindWithRetry(QString (*statement)(const QString &), const QString &t)
{
    if (runFind(statement(t)))
        return true;
    // Example: "Ann Lee" that finds nothing is tried again as "AnnLee"; "Lee" that finds nothing
    // is not run a second time.
    QString c = t;
    c.remove(u' ');
    // Without blanks to remove the second run would be the first one again.
    return c != t && runFind(statement(c));
}

void TFindForm::FindByName(const QString &t)
{
    showPeopleColumns();
    // A name search always shows people, so the columns are set before it runs.
    runFindWithRetry(&FindStatements::findByName, t);
}

void TFindForm::FindByPhone(const QString &t)
{
    if (runFindWithRetry(&FindStatements::findPeopleByPhone, t)) {
        showPeopleColumns();
        return;
    }
    // This is reached only when no person's phone matched, with or without blanks. The grid then
    // shows the organisation column even if this search also finds nothing.
    runFindWithRetry(&FindStatements::findOrganisationsByPhone, t);
    DBGrid1->setColumns({organisationColumn()});
}

void TFindForm::ClearButtonClick()
{
    FindEdit->clear();
    // Leaves the result query closed with no statement, so the grid is empty until the next
    // search.
    FindParts::replaceStatement(*FindADOQuery, QString());
    FindEdit->setFocus(Qt::OtherFocusReason);
}

void TFindForm::YesButtonClick()
{
    // The browser is opened before the key is read, so the located organisation shows in it.
    if (!m_ctx.main.CallsActionsForm)
        m_ctx.main.execute(QStringLiteral("CallsActions1"));
    const int orgId = FindParts::currentResultKey(*FindADOQuery, QStringLiteral("OrgID"));
    // The busy cursor stays on while the organisations dataset moves and until the window closes.
    BusyCursor busy;
    // A key of 0 means the result was empty: nothing is located, but the window still closes.
    if (orgId != 0)
        m_ctx.dm.OrgADOQuery->locate(QStringLiteral("OrgID"), orgId);
    close();
}

void TFindForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window is centred only on its first show; when showFindForm shows it again, it stays
    // where the user put it.
    if (!m_placed) {
        m_placed = true;
        // Without a screen of its own, the window uses the primary screen; with neither, it is not
        // moved.
        QScreen *where = screen() ? screen() : QGuiApplication::primaryScreen();
        if (where)
            FindParts::centreOn(this, where->availableGeometry());
    }
}

void showFindForm(const DirectoryContext &ctx)
{
    QWidget *form = ctx.main.FindForm.data();
    if (!form) {
        // The main window is the parent, and its FindForm is set at once so that the next call
        // reuses this window.
        form = new TFindForm(ctx, &ctx.main);
        ctx.main.FindForm = form;
    }
    form->show();
    form->raise();
    form->activateWindow();
}
