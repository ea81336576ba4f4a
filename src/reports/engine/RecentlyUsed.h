#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// A few values by key, the one asked for last kept first. A report uses a handful of fonts, each
// asked for again and again through copies of one QFont: a short list finds them sooner than
// hashing a font's description would.
template <typename Key, typename Value>
class RecentlyUsed
{
public:
    // The key's value, made by `make()` the first time it is asked for.
    template <typename Make>
    Value &find(const Key &key, Make make)
    {
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].first == key) {
                if (i > 0)
                    std::swap(m_entries[i], m_entries[0]);
                return m_entries[0].second;
            }
        }
        m_entries.insert(m_entries.begin(), {key, make()});
        return m_entries[0].second;
    }

private:
    std::vector<std::pair<Key, Value>> m_entries;
};
