/*
 * Keeps a chooser's list side in step with a data source. setSource connects the source's three
 * change signals to the chooser's callback, and fill rebuilds a combo from the list dataset's
 * rows.
 */
#include "LookupList.h"

#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"

#include <QComboBox>

LookupList::LookupList(QObject *chooser, std::function<void()> changed)
    : m_chooser(chooser), m_changed(std::move(changed))
{
}

LookupList::~LookupList()
{
    disconnectSource();
}

void LookupList::disconnectSource()
{
    // Only the connections this object made are dropped; other listeners of the source keep
    // theirs.
    for (const auto &c : std::as_const(m_connections))
        QObject::disconnect(c);
    m_connections.clear();
}

DataSource *LookupList::source() const
{
    return m_source;
}

void LookupList::setSource(DataSource *source)
{
    disconnectSource();
    m_source = source;
    if (source) {
        // The chooser is the context, so Qt drops these connections when the chooser is destroyed.
        const auto changed = [this] { m_changed(); };
        m_connections << QObject::connect(source, &DataSource::datasetChanged, m_chooser, changed)
                      << QObject::connect(source, &DataSource::activeChanged, m_chooser, changed)
                      << QObject::connect(source, &DataSource::dataSetChanged, m_chooser, changed);
    }
    // Called even for a null source, so the chooser can empty itself.
    m_changed();
}

void LookupList::setKeyField(const QString &name)
{
    m_keyField = name;
    m_changed();
}

void LookupList::setListField(const QString &name)
{
    m_listField = name;
    m_changed();
}

void LookupList::fill(QComboBox &combo) const
{
    combo.clear();
    Dataset *list = m_source && m_source->isEnabled() ? m_source->dataset() : nullptr;
    if (!list || !list->isActive())
        return;
    const Field *key = list->findField(m_keyField);
    const Field *shown = list->findField(m_listField);
    if (!key || !shown)
        return;
    // The whole list is read first, so the loop can walk every row by index.
    list->readAll();
    for (int row = 0; row < list->recordCount(); ++row)
        combo.addItem(list->displayTextAt(row, *shown), list->valueAt(row, *key));
}
