/*
 * Shows the data source's record position as the label's text and as its accessible name, and
 * recomputes it on any of four source notifications.
 */
#include "RecordPositionIndicator.h"

#include "DataSource.h"
#include "RecordPosition.h"

#include <QCoreApplication>

RecordPositionIndicator::RecordPositionIndicator(DataSource *source, QWidget *parent)
    : QLabel(parent), m_source(source)
{
    setObjectName(QStringLiteral("RecordPositionLabel"));
    setAlignment(Qt::AlignCenter);
    setAccessibleDescription(tr("Record position"));
    connect(source, &DataSource::recordChanged, this, &RecordPositionIndicator::refresh);
    connect(source, &DataSource::dataSetChanged, this, &RecordPositionIndicator::refresh);
    connect(source, &DataSource::activeChanged, this, &RecordPositionIndicator::refresh);
    connect(source, &DataSource::stateChanged, this, &RecordPositionIndicator::refresh);
}

void RecordPositionIndicator::refresh()
{
    // If the source is destroyed, the QPointer becomes null and the label shows "None".
    const Dataset *rows = m_source ? m_source->dataset() : nullptr;
    setText(rows ? recordPositionText(*rows)
                 : QCoreApplication::translate("RecordPosition", "None"));
    setAccessibleName(text());
}
