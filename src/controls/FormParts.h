#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <initializer_list>

class DBLookupCombo;
class DBText;
class DataSource;
class Dataset;
class QAction;
class QGridLayout;
class QLabel;
class QToolButton;
class QWidget;

// Pieces the record windows are built from: captions that name their controls, chooser rows
// with a "..." button, display rows, the tool-bar pictures and the hourglass of a save.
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

// A display-only view of one field under a caption, greyed; caption and display go into the
// grid's row at column and column + 1. The caption names the display for assistive technology.
DBText *addDisplayRow(QGridLayout *grid, int row, int column, QWidget *parent,
                      const QString &caption, DataSource *source, const QString &field);

// Assistive technology reads a display's caption as its name and its value as the description.
void describeByValue(DBText *display);

// The "..." button runs the main window's command (a values-list command).
void bindCommand(QToolButton *button, QAction *command, const QString &accessibleName);

// The small pictures of the tool bar's find and close buttons.
QIcon findIcon();
QIcon closeIcon();

// The statement of a window's user-field captions: the values of one category ("Call User
// Fields") by Sequence, Description first.
QString userFieldLabelSql(const QString &category);

// The hourglass and suspended displays of the given datasets while a window saves or re-reads;
// both come back however the work ends.
class BusySaving
{
public:
    explicit BusySaving(std::initializer_list<Dataset *> datasets);
    ~BusySaving();
    BusySaving(const BusySaving &) = delete;
    BusySaving &operator=(const BusySaving &) = delete;

private:
    QList<Dataset *> m_datasets;
};

} // namespace FormParts
