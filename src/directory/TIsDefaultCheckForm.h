#pragma once

#include <QDialog>

class DataSource;
class QLabel;
class QPushButton;
class TDBGridPlus;

// "Multiple Defaults": the values of one category marked as its default, shown when a save left
// more than one. The user unticks the extra ones in the grid; "OK" saves the row being edited
// and closes. Closed any other way, an unsaved change of the grid is left to be dropped by the
// owner of the list. Made for one use.
class TIsDefaultCheckForm : public QDialog
{
    Q_OBJECT
public:
    // source: the defaults of the category (ValueID, Description, IsDefault).
    explicit TIsDefaultCheckForm(DataSource *source, QWidget *parent = nullptr);

    QLabel *Label1;
    TDBGridPlus *DBGrid1;
    QPushButton *OKButton;

    // Saves the row being edited, then closes; a refused save keeps the dialog open.
    void OKButtonClick();

private:
    DataSource *m_source;
};
