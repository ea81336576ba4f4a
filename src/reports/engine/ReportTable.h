#pragma once

#include "ReportControl.h"

#include <QFont>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// A table of texts worked out when its band prints: a heading row of captions, then a row for
// each entry the source gives. It is as tall as its rows, pushing down what lies below it; a
// band taller than the page goes on over the next between its rows.
//
// A definition may take its CSV lines from it (ReportDefinition::setCsvTable()): the captions
// head the file and each exported row is a line.
class ReportTable final : public ReportControlOf<ReportTable>
{
public:
    struct Column
    {
        QString caption;
        double width;                               // points
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    struct Row
    {
        QStringList cells;         // one per column
        bool exported = true;      // false: printed only (a total line, say)
    };
    using Rows = std::function<std::vector<Row>(const ReportContext &)>;

    // Its width is the sum of its columns'; the height given is a row's.
    static std::unique_ptr<ReportTable> create(const QPointF &topLeft, double rowHeight,
                                               std::vector<Column> columns, Rows rows);

    ReportTable &setFont(const QFont &font);
    ReportTable &setHeadingFont(const QFont &font);

    const std::vector<Column> &columns() const { return m_columns; }
    QStringList captions() const;
    std::vector<Row> rowsFor(const ReportContext &context) const { return m_rows(context); }

    // The heading's box: what the table takes with no rows.
    PagePrimitive layOut(const ReportContext &context, TextMeasurer &measurer) const override;
    void layOutInto(const ReportContext &context, TextMeasurer &measurer,
                    std::vector<PagePrimitive> &out) const override;
    bool growsWithContent() const override { return true; }

private:
    ReportTable(const QRectF &rect, std::vector<Column> columns, Rows rows);
    void addRow(const QStringList &cells, double top, const QFont &font, TextMeasurer &measurer,
                std::vector<PagePrimitive> &out) const;

    std::vector<Column> m_columns;
    Rows m_rows;
    QFont m_font;
    QFont m_headingFont;
};
