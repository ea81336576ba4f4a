#pragma once

#include <QLabel>
#include <QPointer>

class DataSource;

// The record-position indicator of a tool bar: "Adding", "3/120" or "None" for the rows of a
// data source (see recordPositionText), kept up to date however they move or change state. Its
// accessible name is the same text, so a screen reader reads the position.
class RecordPositionIndicator : public QLabel
{
    Q_OBJECT
public:
    RecordPositionIndicator(DataSource *source, QWidget *parent);

    // Shows the position again; the indicator does so by itself on the source's notifications.
    void refresh();

private:
    QPointer<DataSource> m_source;
};
