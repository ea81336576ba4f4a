#pragma once

#include "Engine.h"

#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <vector>

// Rows inserted many a statement: a test that needs thousands of rows would spend most of its time
// (on the server, nearly all of it) on one statement a row. Each row holds a value per column.
inline void insertManyRows(Engine &engine, const QString &table, const QStringList &columns,
                           const std::vector<QVariantList> &rows)
{
    const size_t perStatement = std::max<size_t>(1, 1000 / std::max<qsizetype>(1, columns.size()));
    for (size_t from = 0; from < rows.size(); from += perStatement) {
        QStringList tuples;
        QVariantMap values;
        for (size_t r = from; r < std::min(rows.size(), from + perStatement); ++r) {
            QStringList names;
            for (qsizetype c = 0; c < columns.size(); ++c) {
                const QString name = QStringLiteral("v%1x%2").arg(r - from).arg(c);
                names << QLatin1Char(':') + name;
                values.insert(name, rows[r].value(c));
            }
            tuples << QLatin1Char('(') + names.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        engine.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                           .arg(table, columns.join(QStringLiteral(", ")),
                                tuples.join(QStringLiteral(", "))),
                       values);
    }
}
