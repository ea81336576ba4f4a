/*
 * Re-keys kept values: keys below from stay, later keys move by by, and on a removal the key from
 * itself is dropped; {1,3,5} after shift(3,-1) is {1,4}.
 */
#include "CalculatedValues.h"

void CalculatedValues::shift(int from, int by)
{
    if (m_kept.isEmpty())
        return;
    QHash<int, std::vector<QVariant>> shifted;
    for (auto it = m_kept.cbegin(); it != m_kept.cend(); ++it) {
        if (it.key() < from)
            shifted.insert(it.key(), it.value());
        else if (it.key() + by >= from && by > 0)
            shifted.insert(it.key() + by, it.value());
        else if (by < 0 && it.key() > from)
            shifted.insert(it.key() + by, it.value());
    }
    m_kept = shifted;
}
