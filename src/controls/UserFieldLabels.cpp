/*
 * Turns a label query's Description column into five captions and puts them on the labels and
 * edits of a user-field page; userFieldLabelTexts does the reading and padding.
 */
#include "UserFieldLabels.h"

#include "DBEdit.h"
#include "Dataset.h"

#include <QLabel>

QStringList userFieldLabelTexts(Dataset &labelQuery)
{
    if (!labelQuery.isActive())
        labelQuery.open();
    QStringList texts;
    const Field &description = labelQuery.field(QStringLiteral("Description"));
    const int rows = labelQuery.recordCount();
    for (int row = 0; row < rows && texts.size() < 5; ++row)
        texts << labelQuery.valueAt(row, description).toString();
    // With two descriptions A and B this gives A, B, B, B, B; the next loop runs only when there
    // were none.
    while (!texts.isEmpty() && texts.size() < 5)
        texts << texts.constLast();
    while (texts.size() < 5)
        texts << QString();
    return texts;
}

void LoadUserFieldLabels(Dataset &labelQuery, const std::array<QLabel *, 5> &labels,
                         const std::array<DBEdit *, 5> &edits)
{
    const QStringList texts = userFieldLabelTexts(labelQuery);
    for (int i = 0; i < 5; ++i) {
        const QString &caption = texts[i];
        // Null entries in either array are skipped.
        if (QLabel *label = labels[size_t(i)])
            label->setText(caption);
        if (DBEdit *edit = edits[size_t(i)])
            edit->setAccessibleName(caption.isEmpty() ? QStringLiteral("User%1").arg(i + 1)
                                                      : caption);
    }
}
