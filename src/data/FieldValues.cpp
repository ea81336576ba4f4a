/*
 * Turns the raw values the engine returns into a field's typed values, and gives the equality and
 * hash key that datasets use to compare values. Null stays null in all three functions. A
 * whole-number double gets the same key as the integer or text that reads the same.
 */
#include "FieldValues.h"

#include "Engine.h"
#include "Field.h"

#include <QDateTime>

QVariant FieldValues::typed(const Engine &engine, const Field &f, const QVariant &raw)
{
    if (raw.isNull())
        return QVariant();
    // Text and memo fields, and fields whose column type is unknown, skip the engine's conversion.
    // An unknown-typed Integer field still becomes an int (raw "42" gives 42), an unknown-typed
    // Float field becomes a double, and anything else becomes a QString.
    if (!f.m_typeKnown || f.m_type == FieldType::Text || f.m_type == FieldType::Memo) {
        if (f.m_type == FieldType::Integer)
            return raw.toInt();
        if (f.m_type == FieldType::Float)
            return raw.toDouble();
        return raw.typeId() == QMetaType::QString ? raw : QVariant(raw.toString());
    }
    return engine.fromEngine(raw, f.m_columnType);
}

QString FieldValues::hashKey(const QVariant &v)
{
    // The key starts with a control character, so no ordinary text's key collides with null's.
    if (v.isNull())
        return QStringLiteral("\x01null");
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(Qt::ISODateWithMs);
    // A whole double is keyed as an integer: 3.0 gives "3", like integer 3 or text "3".
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
    }
    return v.toString();
}

bool FieldValues::same(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime();
    // A text against a number compares as text: "7" and 7 are the same.
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    // Numbers of different types compare by value: 2 and 2.0 are the same.
    return a == b || a.toDouble() == b.toDouble();
}
