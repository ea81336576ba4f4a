#pragma once

#include "Engine.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

// Runs a dataset's statements on its engine and counts them, so that tests can tell how the
// rows were read.
class CountedStatements
{
public:
    explicit CountedStatements(Engine *engine) : m_engine(engine) {}

    Engine *engine() const { return m_engine; }

    QSqlQuery run(const QString &nativeSql, const QVariantMap &params)
    {
        QSqlQuery q = m_engine->run(nativeSql, params);
        ++m_count;
        return q;
    }

    int count() const { return m_count; }

private:
    Engine *m_engine;
    int m_count = 0;
};
