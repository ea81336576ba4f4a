#pragma once

#include <QStyledItemDelegate>

// Draws a found-text cell on one line with the found words in bold (the model's
// CallSearchResultsModel::MarkedSnippetRole); the cell's display text stays the plain text
// for assistive technology.
class SearchSnippetDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
