#pragma once

#include <QString>
#include <QVariant>

class Engine;
class Field;

// How a dataset compares and keys the values of its fields.
struct FieldValues
{
    // A field's value from the one the engine gave (null stays null).
    static QVariant typed(const Engine &engine, const Field &field, const QVariant &raw);
    // Equality as a field's values have it: a text equals a number that reads the same.
    static bool same(const QVariant &a, const QVariant &b);
    // A key for hashing a value the way same() compares it.
    static QString hashKey(const QVariant &value);
};
