#include "UnboundLookupCombo.h"

#include "ControlColors.h"
#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"

UnboundLookupCombo::UnboundLookupCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(20);
    ControlColors::applyEditable(this, true);
}

void UnboundLookupCombo::setListSource(DataSource *source)
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_listSource = source;
    if (source) {
        const auto reload = [this] { reloadList(); };
        m_connections << connect(source, &DataSource::datasetChanged, this, reload)
                      << connect(source, &DataSource::activeChanged, this, reload)
                      << connect(source, &DataSource::dataSetChanged, this, reload);
    }
    reloadList();
}

void UnboundLookupCombo::setKeyField(const QString &name)
{
    m_keyField = name;
    reloadList();
}

void UnboundLookupCombo::setListField(const QString &name)
{
    m_listField = name;
    reloadList();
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
    const QSignalBlocker quiet(this);
    clear();
    Dataset *list = m_listSource && m_listSource->isEnabled() ? m_listSource->dataset() : nullptr;
    if (list && list->isActive()) {
        const Field *key = list->findField(m_keyField);
        const Field *shown = list->findField(m_listField);
        if (key && shown) {
            for (int row = 0; row < list->recordCount(); ++row)
                addItem(list->displayTextAt(row, *shown), list->valueAt(row, *key));
        }
    }
    setCurrentIndex(chosen.isNull() ? -1 : findData(chosen));
}
