#pragma once

#include "BusyCursor.h"

#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>

class DBLookupCombo;
class DBText;
class DataSource;
class Dataset;
class Engine;
class QAction;
class QGridLayout;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QToolButton;
class QWidget;

// Pieces the record windows are built from: captions that name their controls, chooser rows
// with a "..." button, display rows, the tool-bar buttons and title, the windows' own list
// queries and the hourglass of a save.
//
// A click runs what it is given as it is: a window passes its handler wrapped in its error guard.
namespace FormParts {

// "&Owner:" -> "Owner": a caption as assistive technology reads it.
QString plainCaption(QString caption);

// A caption for a control; its text (without "&" or the trailing colon) names the control.
QLabel *captionFor(QWidget *control, const QString &caption, QWidget *parent);

// A caption, a chooser bound to one key field of the record and the small "..." button beside
// it. The chooser lists listField of the list source's rows and writes their keyField.
struct ChooserRow
{
    QLabel *label = nullptr;
    DBLookupCombo *chooser = nullptr;
    QToolButton *button = nullptr;
};

struct ChooserBinding
{
    QString caption;        // "Owner:"
    DataSource *source = nullptr;
    QString field;          // the record's key field (or editable lookup field)
    DataSource *list = nullptr;
    QString keyField;
    QString listField;
    QString buttonName;     // what the "..." button does, for assistive technology
};

// Builds the row's widgets (parented to parent) and puts them into columns column .. column + 2
// of the grid's row.
ChooserRow addChooserRow(QGridLayout *grid, int row, int column, QWidget *parent,
                         const ChooserBinding &binding);

// A chooser of a values list whose "..." button runs the main window's command for that list
// (named after binding.buttonName); the chooser and the button take the object names
// <name>DBLookupCombo and <name>ValuesButton ("OrgType": OrgTypeDBLookupCombo).
ChooserRow addValuesChooserRow(QGridLayout *grid, int row, int column, QWidget *parent,
                               const ChooserBinding &binding, QAction *command,
                               const QString &name);

// A display-only view of one field under a caption, greyed; caption and display go into the
// grid's row at column and column + 1. The caption names the display for assistive technology.
DBText *addDisplayRow(QGridLayout *grid, int row, int column, QWidget *parent,
                      const QString &caption, DataSource *source, const QString &field);

// Assistive technology reads a display's caption as its name and its value as the description.
void describeByValue(DBText *display);

// The "..." button runs the main window's command (a values-list command).
void bindCommand(QToolButton *button, QAction *command, const QString &accessibleName);

// The tool bar's find button (FindButton): the find picture and the hint "Ctrl-F", which also
// names it. Like the close button, it takes the focus from Tab only, never from a click.
QToolButton *findToolButton(QWidget *parent, std::function<void()> click);
// The tool bar's close button (CloseToolButton): the close picture and the hint "Close".
QToolButton *closeToolButton(QWidget *parent, std::function<void()> click);
// A window's title shown in its tool bar or heading: bold, a third larger than the text.
QLabel *titleLabel(const QString &text, QWidget *parent);

// A password edit: what is typed shows as one "*" a character, whatever the style's own mark.
void hideAsStars(QLineEdit *edit);

// A push button with its caption ("&Done"), named for assistive technology by the caption
// without its accelerator ("Done").
QPushButton *pushButton(QWidget *parent, const QString &caption, const char *objectName,
                        std::function<void()> click);

// A read-only query a window owns for a list it shows, with its data source; both named, the
// statement set but not run.
struct ListQuery
{
    Dataset *query = nullptr;
    DataSource *source = nullptr;
};
ListQuery makeListQuery(Engine *engine, QObject *owner, const char *queryName,
                        const char *sourceName, const QString &sql = QString());

// The statement of a window's user-field captions: the values of one category ("Call User
// Fields") by Sequence, Description first.
QString userFieldLabelSql(const QString &category);

// The hourglass and suspended displays of the given datasets while a window saves or re-reads;
// both come back however the work ends, and the destructor never throws.
class BusySaving
{
public:
    explicit BusySaving(std::initializer_list<Dataset *> datasets);
    ~BusySaving();
    BusySaving(const BusySaving &) = delete;
    BusySaving &operator=(const BusySaving &) = delete;

private:
    BusyCursor m_busy;      // set first, restored last
    QList<Dataset *> m_datasets;
};

} // namespace FormParts
