#pragma once

#include <QWidget>
#include <array>

class DBEdit;
class DataSource;
class Dataset;
class QGridLayout;
class QLabel;

// The page of a record's free fields User1 to User5: five one-line edits (User1DBEdit ..) bound
// to the record, each beside the caption (User1Label ..) that the window's label query gives.
// They fill rows 0 to 4 of the page's grid; a window may add rows of its own below them.
class UserFieldsPanel : public QWidget
{
    Q_OBJECT
public:
    UserFieldsPanel(DataSource *record, QWidget *parent);

    QGridLayout *grid() const { return m_grid; }
    const std::array<QLabel *, 5> &labels() const { return m_labels; }
    const std::array<DBEdit *, 5> &edits() const { return m_edits; }

    // Sets the captions from the label query (opened when it is closed) and names the edits.
    void loadCaptions(Dataset &labelQuery);
    // Reads the label query again, when it is open, and sets the captions again.
    void reloadCaptions(Dataset &labelQuery);

private:
    QGridLayout *m_grid;
    std::array<QLabel *, 5> m_labels{};
    std::array<DBEdit *, 5> m_edits{};
};
