/*
 * Backs a choose-only combo box whose items come from m_list; reloadList refills them through the
 * list and puts back the key that was chosen before.
 */
#include "UnboundLookupCombo.h"

#include "ControlColors.h"

UnboundLookupCombo::UnboundLookupCombo(QWidget *parent)
    : QComboBox(parent), m_list(this, [this] { reloadList(); })
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(20);
    ControlColors::applyEditable(this, true);
}

QVariant UnboundLookupCombo::keyValue() const
{
    return currentIndex() < 0 ? QVariant() : currentData();
}

bool UnboundLookupCombo::setKeyValue(const QVariant &key)
{
    const int index = key.isNull() ? -1 : findData(key);
    setCurrentIndex(index);
    return index >= 0;
}

void UnboundLookupCombo::reloadList()
{
    const QVariant chosen = keyValue();
    // Refilling and restoring emit no index-change signals, so listeners never see a passing
    // change to nothing chosen.
    const QSignalBlocker quiet(this);
    m_list.fill(*this);
    setCurrentIndex(chosen.isNull() ? -1 : findData(chosen));
}
