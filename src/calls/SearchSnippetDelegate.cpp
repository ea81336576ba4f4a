/*
 * Paints a search-result cell in two layers. First the style draws the cell's background,
 * selection and focus with the text removed. Then a no-wrap QTextDocument, built from
 * SearchSnippet::toHtml of the model's MarkedSnippetRole, is drawn vertically centred in the
 * style's text rectangle, in the text colour that suits the cell's state.
 */
#include "SearchSnippetDelegate.h"

#include "CallSearchResultsModel.h"
#include "SearchSnippet.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QTextDocument>

void SearchSnippetDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString marked = index.data(CallSearchResultsModel::MarkedSnippetRole).toString();

    // The cell's background, focus and selection as the style draws them, without the text.
    opt.text.clear();
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(opt.font);
    QTextOption textOption = doc.defaultTextOption();
    textOption.setWrapMode(QTextOption::NoWrap);
    doc.setDefaultTextOption(textOption);
    doc.setHtml(SearchSnippet::toHtml(marked));

    // Disabled is checked first, so a disabled cell in an active window still takes the Disabled
    // group.
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Active
                                                                             : QPalette::Inactive;
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = opt.palette;
    // Selected cells take HighlightedText, so the snippet stays readable on the selection colour;
    // the layout draws with the context palette's Text role.
    context.palette.setColor(QPalette::Text,
                             opt.palette.color(group, (opt.state & QStyle::State_Selected)
                                                          ? QPalette::HighlightedText
                                                          : QPalette::Text));

    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    // Centres the one-line document; for example, a 20-pixel rectangle and a 16-pixel document
    // start 2 pixels below the rectangle's top.
    const qreal top = textRect.top() + (textRect.height() - doc.size().height()) / 2;
    painter->save();
    // The clip keeps a long snippet inside its own cell; the 2-pixel shift leaves a small left
    // margin.
    painter->setClipRect(textRect);
    painter->translate(textRect.left() + 2, top);
    doc.documentLayout()->draw(painter, context);
    painter->restore();
}
