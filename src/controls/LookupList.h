#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <functional>

class DataSource;
class QComboBox;
class QObject;

// The list side of a drop-down chooser: the rows of a list dataset, each offered as the text of
// its listField with its keyField as the item's data. Whenever the list's rows change (another
// dataset, opened or closed, read again) or the source or a field name is set, it calls the
// chooser back so that the chooser can fill itself again.
class LookupList
{
public:
    // changed runs in the context of the chooser: a chooser destroyed is not called.
    LookupList(QObject *chooser, std::function<void()> changed);
    ~LookupList();
    LookupList(const LookupList &) = delete;
    LookupList &operator=(const LookupList &) = delete;

    DataSource *source() const;
    void setSource(DataSource *source);
    QString keyField() const { return m_keyField; }
    void setKeyField(const QString &name);
    QString listField() const { return m_listField; }
    void setListField(const QString &name);

    // Replaces the items of the combo by the rows of the list, read whole by one statement.
    // No items while the source is disabled, the list is closed or lacks one of the fields.
    void fill(QComboBox &combo) const;

private:
    void disconnectSource();

    QObject *m_chooser;
    std::function<void()> m_changed;
    QPointer<DataSource> m_source;
    QList<QMetaObject::Connection> m_connections;
    QString m_keyField;
    QString m_listField;
};
