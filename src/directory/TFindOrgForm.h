#pragma once

#include "DirectoryContext.h"
#include "FindStatements.h"

#include <QDialog>
#include <QPointer>

class DataSource;
class Dataset;
class QFrame;
class QLineEdit;
class QPushButton;
class QShowEvent;
class TDBGridPlus;

// The partial-text find window: one modal use, over the data source of the window it was opened
// from. The source's name decides what is searched: organisations by name, people by first or
// last name, or the notes of the current organisation's calls or of the current call's actions.
// "&Yes" (or Enter or a double click in the grid) moves the source's dataset to the chosen row
// and closes with the answer Yes (result() == Accepted); "Cancel" and Esc close it with nothing
// moved. The window deletes itself when it closes.
class TFindOrgForm : public QDialog
{
    Q_OBJECT
public:
    explicit TFindOrgForm(const DirectoryContext &ctx, QWidget *parent = nullptr);
    ~TFindOrgForm() override;

    // Remembers the source, sets up the caption and the grid's columns for its mode (the notes
    // modes widen the window) and presses "&Sub Select" with the empty text.
    void SetFindDataSource(DataSource *source);
    // Runs a statement as the window's result: the notes modes bind their organisation or call
    // parameter to the current row of the shared datasets.
    void RunFindQuery(const QString &jetSql);

    void SubSelectButtonClick();
    void ShowAllButtonClick();
    void YesButtonClick();

    FindStatements::FindMode mode() const { return m_mode; }
    DataSource *findSource() const { return m_source; }

    Dataset *FindADOQuery;
    DataSource *FindDataSource;
    QFrame *FindPanel;
    QLineEdit *FindEdit;
    TDBGridPlus *DBGrid1;
    QPushButton *SubSelectButton;
    QPushButton *ShowAllButton;
    QPushButton *YesButton;
    QPushButton *CancelButton;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString openOnly() const;

    DirectoryContext m_ctx;
    QPointer<DataSource> m_source;
    FindStatements::FindMode m_mode = FindStatements::FindMode::None;
    int m_baseWidth = 0;
    bool m_placed = false;
};

// The find window over source, owned by the main window and shown modally; it positions the
// source's dataset on the row chosen and releases itself when it closes.
void showFindOrgForm(const DirectoryContext &ctx, DataSource &source);
