#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <initializer_list>

class DBGrid;
class DataSource;
class Dataset;
class Engine;
class QAbstractItemView;
class QHBoxLayout;
class QPushButton;
class QRect;
class QWidget;

// What the two find windows share: their result query and grid, their buttons, the choice from
// the grid and the hourglass while a choice moves a dataset.
namespace FindParts {

// The result query of a find window, read-only, named FindADOQuery, and its data source
// FindDataSource, both owned by the window.
struct ResultQuery
{
    Dataset *query;
    DataSource *source;
};
ResultQuery makeResultQuery(Engine *engine, QObject *window);

// Runs a new statement on the result query: closed, statement and parameters cleared, the new
// statement set (its ":Name" markers become its parameters). Not opened.
void replaceStatement(Dataset &results, const QString &jetSql);

// The key column of the current result row as a whole number; 0 for an empty result. Before any
// search, or after the results were cleared, fails with the data layer's error.
int currentResultKey(Dataset &results, const QString &keyField);

// A button with its caption ("&Yes"), named for assistive technology by the caption without its
// accelerator ("Yes"); a click runs click, guarded.
QPushButton *guardedButton(QWidget *parent, const QString &caption, const char *objectName,
                           std::function<void()> click);

// "&Sub Select" (SubSelectButton), the window's default button: Enter in the text box runs it,
// while a focused button takes Enter itself.
QPushButton *subSelectButton(QWidget *parent, std::function<void()> click);

// The result grid (DBGrid1): read-only over the results but in the editable colour, named
// "Search results" and described by what choosing does; Enter and a double click on a row run
// choose, guarded.
void setUpResultGrid(DBGrid *grid, DataSource *results, const QString &description,
                     std::function<void()> choose);

// The result grid with the window's buttons in a column at its right, top to bottom. Tab goes
// from the text box to the grid and on down the buttons.
QHBoxLayout *gridWithButtons(QWidget *edit, QWidget *grid,
                             std::initializer_list<QPushButton *> buttons);

// Moves the window so that its frame is centred on the area.
void centreOn(QWidget *window, const QRect &area);

// Enter in the grid and a double click on one of its rows run choose, guarded.
void chooseFromGrid(QAbstractItemView *grid, std::function<void()> choose);

} // namespace FindParts
