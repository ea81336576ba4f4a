/*
 * Binds a choose-only combo to a field. LookupList fills the items with texts and key data and
 * calls reloadList when the list's rows change. showField finds the item whose data matches the
 * record's key. Choosing an item writes its key through the link, as a lookup key or as a plain
 * value. While the link cannot modify, keys pass on and the wheel and popup do nothing.
 */
#include "DBLookupCombo.h"

#include "ControlColors.h"
#include "Dataset.h"
#include "Field.h"
#include "WriteRefusal.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace {

// Keys read from different columns may come as int, long long or double.
bool sameKey(const QVariant &a, const QVariant &b)
{
    // A null key matches nothing, not even another null.
    if (a.isNull() || b.isNull())
        return false;
    bool numberA = false;
    bool numberB = false;
    const double da = a.toDouble(&numberA);
    const double db = b.toDouble(&numberB);
    // Both numeric: they compare as numbers, so 3, 3LL, 3.0 and "3" all match.
    if (numberA && numberB)
        return da == db;
    return a.toString() == b.toString();
}

bool isNoKey(const QVariant &key)
{
    if (key.isNull())
        return true;
    bool number = false;
    const double value = key.toDouble(&number);
    // -1 in any numeric form, such as -1.0, counts as no key.
    return number && value == -1;
}

} // namespace

DBLookupCombo::DBLookupCombo(QWidget *parent)
    : QComboBox(parent), FieldControl(this), m_list(this, [this] { reloadList(); })
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, &DBLookupCombo::choose);
    followField();
}

void DBLookupCombo::followField()
{
    showField();
    updateEditability();
}

void DBLookupCombo::reloadList()
{
    // Refilling changes the current item; blocking keeps listeners from taking that for a change
    // of record.
    const QSignalBlocker quiet(this);
    m_list.fill(*this);
    showField();
}

QVariant DBLookupCombo::currentKey() const
{
    const Field *f = field();
    if (!f)
        return {};
    if (f->kind() == Field::Kind::Lookup) {
        const Field *key = f->dataset().findField(f->keyFieldName());
        return key ? key->value() : QVariant();
    }
    return f->value();
}

void DBLookupCombo::showField()
{
    const QVariant key = currentKey();
    // With no match the index stays -1 and the combo shows nothing.
    int index = -1;
    if (!isNoKey(key)) {
        for (int i = 0; i < count(); ++i) {
            if (sameKey(itemData(i), key)) {
                index = i;
                break;
            }
        }
    }
    if (currentIndex() != index) {
        // Silent, so showing the record does not look like a choice.
        const QSignalBlocker quiet(this);
        setCurrentIndex(index);
    }
}

bool DBLookupCombo::editable() const
{
    return m_link.canModify();
}

void DBLookupCombo::updateEditability()
{
    const bool can = editable();
    ControlColors::applyEditable(this, can);
    // A closed choose-only list is drawn in the button colour by most styles.
    QPalette p = palette();
    p.setColor(QPalette::Button, p.color(QPalette::Base));
    setPalette(p);
}

void DBLookupCombo::choose(int index)
{
    Field *f = field();
    // A refused choice shows the record's own key again.
    if (!f || index < 0 || !editable()) {
        showField();
        return;
    }
    const QVariant key = itemData(index);
    const auto refusal = WriteRefusal::of([&] {
        // When the dataset cannot enter Edit, nothing is written and showField restores the item.
        if (!m_link.isEditing() && !m_link.edit())
            return;
        if (f->kind() == Field::Kind::Lookup)
            f->setLookupKey(key);
        else
            f->setValue(key);
    });
    showField();
    if (refusal)
        emit error(*refusal);
}

void DBLookupCombo::keyPressEvent(QKeyEvent *event)
{
    if (!editable()) {
        QWidget::keyPressEvent(event);   // Tab and Esc still move on
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DBLookupCombo::wheelEvent(QWheelEvent *event)
{
    if (!editable()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void DBLookupCombo::showPopup()
{
    if (editable())
        QComboBox::showPopup();
}
