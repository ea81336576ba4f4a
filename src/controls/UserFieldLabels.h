#pragma once

#include <QStringList>
#include <array>

class DBEdit;
class Dataset;
class QLabel;

// The captions of the free fields User1 to User5 of a window, from its label query (the values
// of its user-field category, Description first column, ordered by Sequence): the first five
// descriptions in order; with fewer, the rest repeat the last one; with none, all are empty.
// Opens the query when it is closed and reads its rows without moving its cursor.
QStringList userFieldLabelTexts(Dataset &labelQuery);

// Sets the five labels from the label query (LoadUserFieldLabels of every window over a record
// with user fields) and names each edit by its caption for assistive technology; an edit whose
// caption is empty is named by its field, "User1" to "User5".
void LoadUserFieldLabels(Dataset &labelQuery, const std::array<QLabel *, 5> &labels,
                         const std::array<DBEdit *, 5> &edits);

// A window showing the five user-field captions of one category. The Values List window reaches
// the open ones through the main window's references after a caption value was saved.
class UserFieldCaptions
{
public:
    virtual ~UserFieldCaptions() = default;
    // Re-reads the window's label query and sets the five captions again.
    virtual void reloadUserFieldLabels() = 0;
};
