#pragma once

#include "LookupList.h"

#include <QComboBox>
#include <QVariant>

class DataSource;

// A choose-only drop-down over the rows of a list dataset that is bound to no record: it shows
// listField of each row and its choice is that row's keyField. It starts with nothing chosen
// and is read again whenever the list's rows change, keeping the chosen key when the new rows
// still hold it.
class UnboundLookupCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit UnboundLookupCombo(QWidget *parent = nullptr);

    DataSource *listSource() const { return m_list.source(); }
    void setListSource(DataSource *source) { m_list.setSource(source); }
    void setKeyField(const QString &name) { m_list.setKeyField(name); }
    void setListField(const QString &name) { m_list.setListField(name); }

    // The key of the row chosen; null when nothing is chosen.
    QVariant keyValue() const;
    // Chooses the row holding this key; false (and nothing chosen) when no row holds it.
    bool setKeyValue(const QVariant &key);

    void reloadList();

private:
    LookupList m_list;
};
