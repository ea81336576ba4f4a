#pragma once

#include "DatasetModel.h"
#include "DirectoryContext.h"

#include <QDialog>

class DBGrid;
class DataSource;
class Dataset;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

// "Find Org by Person/Phone": finds an organisation from a person's name or phone number, or
// from its own phone number, and makes it the current organisation of the calls browser
// (opening the browser first when it is not open). A fixed-size window that stays on top of
// the others without blocking them; at most one is open, referred to by the main window's
// FindForm, which it clears when it closes. It deletes itself when it closes.
class TFindForm : public QDialog
{
    Q_OBJECT
public:
    explicit TFindForm(const DirectoryContext &ctx, QWidget *parent = nullptr);
    ~TFindForm() override;

    // A phone number (digits, an optional "+", blanks and hyphens) runs FindByPhone, anything
    // else FindByName, both with the hyphens removed.
    void SubSelectButtonClick();
    void ClearButtonClick();
    // The organisation of the current result row becomes current in the browser.
    void YesButtonClick();

    // People whose first or last name contains t; when none, again with t's blanks removed.
    void FindByName(const QString &t);
    // People whose external or mobile phone contains t (again without blanks when none); when
    // there are none, organisations whose phone does.
    void FindByPhone(const QString &t);

    Dataset *FindADOQuery;
    DataSource *FindDataSource;
    QLabel *Label1;
    QLineEdit *FindEdit;
    DBGrid *DBGrid1;
    QPushButton *SubSelectButton;
    QPushButton *ClearButton;
    QPushButton *YesButton;
    QPushButton *CancelButton;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Runs the statement as the result; true when it found rows.
    bool runFind(const QString &jetSql);
    // Runs the statement for the text, and for the text without blanks when that finds nothing.
    bool runFindWithRetry(QString (*statement)(const QString &), const QString &t);
    void showPeopleColumns();
    GridColumn organisationColumn() const;
    void releaseReference();

    DirectoryContext m_ctx;
    bool m_placed = false;
};

// Opens the find window, or brings the open one to the front; the main window's FindForm
// refers to it until it closes.
void showFindForm(const DirectoryContext &ctx);
