#pragma once

#include <QObject>
#include <QString>
#include <functional>

class DataSource;
class Dataset;
class Engine;
class QAbstractItemView;
class QPushButton;
class QRect;
class QWidget;

// What the two find windows share: their result query, the choice from the result grid and
// the hourglass while a choice moves a dataset.
namespace FindParts {

// The hourglass for as long as it lives.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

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

// A button with its caption ("&Yes"), the name assistive technology reads ("Yes") and the
// object name; a click runs click, guarded.
QPushButton *guardedButton(QWidget *parent, const QString &caption, const QString &name,
                           const char *objectName, std::function<void()> click);

// Moves the window so that its frame is centred on the area.
void centreOn(QWidget *window, const QRect &area);

// Enter in the grid and a double click on one of its rows run choose, guarded.
void chooseFromGrid(QAbstractItemView *grid, std::function<void()> choose);

} // namespace FindParts
