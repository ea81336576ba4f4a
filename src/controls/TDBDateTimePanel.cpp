/*
 * Binds a date picker and a time picker to one date-time field through a FieldDataLink. dataChange
 * copies the field into m_dateTime and the pickers, proposing now plus the offset when the field
 * is empty. Picker changes merge into m_dateTime, and write sends the result to the field.
 * m_dataChangeSuspended stops write's own field change from echoing back into dataChange, and
 * m_proposing stops a proposal from writing itself again.
 */
#include "TDBDateTimePanel.h"

#include <algorithm>

#include "DataSource.h"
#include "Dataset.h"
#include "DbError.h"
#include "Field.h"

#include <QDateEdit>
#include <QPalette>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <cmath>

namespace {

constexpr qint64 kMsecsPerDay = 24 * 60 * 60 * 1000;

// Stops the panel reacting to data changes while it writes its own value into the field;
// reactions resume however the write ends.
class DataChangeSuspension
{
public:
    // A counter rather than a flag, so nested suspensions end only when the outermost one does.
    explicit DataChangeSuspension(int &counter) : m_counter(counter) { ++m_counter; }
    ~DataChangeSuspension() { --m_counter; }
    DataChangeSuspension(const DataChangeSuspension &) = delete;
    DataChangeSuspension &operator=(const DataChangeSuspension &) = delete;

private:
    int &m_counter;
};

void paintBase(QWidget *widget, const QColor &color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, color);
    widget->setPalette(p);
}

} // namespace

TDBDateTimePanel::TDBDateTimePanel(QWidget *parent)
    : QWidget(parent), m_link(new FieldDataLink(this)), m_date(new QDateEdit(this)),
      m_time(new QTimeEdit(this))
{
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_date->setAccessibleName(tr("Date"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_time->setAccessibleName(tr("Time"));
    setFocusProxy(m_date);
    setColor(m_color);
    // Until a field is bound, the pickers show the current time; showValue blocks their signals,
    // so nothing is written.
    showValue(now());
    layoutPickers();

    connect(m_date, &QDateEdit::dateChanged, this, &TDBDateTimePanel::datePicked);
    connect(m_time, &QTimeEdit::timeChanged, this, &TDBDateTimePanel::timePicked);
    connect(m_link, &FieldDataLink::dataChange, this, &TDBDateTimePanel::dataChange);
    // A dataset being opened or closed is handled the same way as a changed value.
    connect(m_link, &FieldDataLink::activeChange, this, &TDBDateTimePanel::dataChange);
}

TDBDateTimePanel::~TDBDateTimePanel() = default;

void TDBDateTimePanel::setDataField(const QString &name)
{
    m_link->setFieldName(name);
    m_fieldName = name;
    dataChange();
}

DataSource *TDBDateTimePanel::dataSource() const
{
    return m_link->dataSource();
}

void TDBDateTimePanel::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
    dataChange();
}

bool TDBDateTimePanel::isReadOnly() const
{
    return m_link->isReadOnly();
}

void TDBDateTimePanel::setReadOnly(bool readOnly)
{
    m_link->setReadOnly(readOnly);
}

void TDBDateTimePanel::setColor(const QColor &color)
{
    m_color = color;
    paintBase(m_date, color);
    paintBase(m_time, color);
}

void TDBDateTimePanel::SetDefaultOffset(double days)
{
    m_defaultOffset = days;
}

void TDBDateTimePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPickers();
}

QSize TDBDateTimePanel::sizeHint() const
{
    const QSize d = m_date->sizeHint();
    const QSize t = m_time->sizeHint();
    // Twice the wider picker plus two, matching layoutPickers: half of that width less one gives
    // each picker back its own width.
    return QSize(2 * std::max(d.width(), t.width()) + 2, std::max(d.height(), t.height()));
}

QSize TDBDateTimePanel::minimumSizeHint() const
{
    const QSize d = m_date->minimumSizeHint();
    const QSize t = m_time->minimumSizeHint();
    return QSize(2 * std::max(d.width(), t.width()) + 2, std::max(d.height(), t.height()));
}

void TDBDateTimePanel::layoutPickers()
{
    // The date sits at the left and the time flush right; a 200-pixel panel gives 99 each, with
    // the time starting at 101.
    const int pickerWidth = width() / 2 - 1;
    m_date->setGeometry(0, 0, pickerWidth, height());
    m_time->setGeometry(width() - pickerWidth, 0, pickerWidth, height());
}

QDateTime TDBDateTimePanel::proposal() const
{
    // Whole days move the calendar date and keep the clock time; the rest is time of day.
    const double wholeDays = std::floor(m_defaultOffset);
    // An offset of 1.25 gives one day plus 6 hours; -0.25 floors to -1 day plus 0.75 day (18
    // hours), i.e. six hours earlier.
    const qint64 msecs = std::llround((m_defaultOffset - wholeDays) * double(kMsecsPerDay));
    return now().addDays(qint64(wholeDays)).addMSecs(msecs);
}

void TDBDateTimePanel::showValue(const QDateTime &value)
{
    // Blocking stops datePicked and timePicked from firing, which would write the shown value back
    // into the field.
    const QSignalBlocker dateBlocker(m_date);
    const QSignalBlocker timeBlocker(m_time);
    m_date->setDateTime(value);
    m_time->setDateTime(value);
}

void TDBDateTimePanel::dataChange()
{
    // Set while write sets the field itself, so that change is neither re-read nor answered with a
    // proposal.
    if (m_dataChangeSuspended > 0)
        return;
    Field *f = m_link->field();
    if (!f)
        return;
    if (!f->isNull()) {
        m_dateTime = f->asDateTime();
        showValue(m_dateTime);
        return;
    }
    m_dateTime = proposal();
    showValue(m_dateTime);
    // A record being edited or inserted takes the proposal at once; setting it is a data change
    // of its own, which then finds the field filled.
    if (!f->dataset().isEditing() || m_proposing)
        return;
    m_proposing = true;
    try {
        f->setValue(m_dateTime);
    } catch (const DbError &e) {
        // The flag is cleared on both paths, so a failed proposal does not block later ones.
        m_proposing = false;
        emit error(e.message());
        return;
    }
    m_proposing = false;
}

void TDBDateTimePanel::datePicked()
{
    // The date picker keeps the time of day last shown in it, which is DateTime's.
    const QDate date = m_date->date();
    // With no valid value yet, the picker's own date-time is taken whole; otherwise only the date
    // changes, e.g. 05/03 10:30 with 07/03 picked gives 07/03 10:30.
    m_dateTime = m_dateTime.isValid() ? QDateTime(date, m_dateTime.time()) : m_date->dateTime();
    {
        // The time picker shows the merged value with its signals blocked, so timePicked does not
        // also run write.
        const QSignalBlocker blocker(m_time);
        m_time->setDateTime(m_dateTime);
    }
    write();
}

void TDBDateTimePanel::timePicked()
{
    const QTime time = m_time->time();
    m_dateTime = m_dateTime.isValid() ? QDateTime(m_dateTime.date(), time) : m_time->dateTime();
    {
        const QSignalBlocker blocker(m_date);
        m_date->setDateTime(m_dateTime);
    }
    write();
}

void TDBDateTimePanel::write()
{
    if (!m_link->field())
        return;
    // Recorded before the write so that the error message names the field the link holds.
    m_fieldName = m_link->fieldName();
    QString failure;
    {
        const DataChangeSuspension suspension(m_dataChangeSuspended);
        try {
            // A refusal from edit or setValue arrives as a DbError and is caught below.
            m_link->edit();
            Field *f = m_link->field();
            if (!f)
                throw DbError(tr("Field '%1' not found").arg(m_fieldName), DbError::Kind::Usage);
            f->setValue(m_dateTime);
            return;
        } catch (const DbError &e) {
            failure = e.message();
        }
    }
    // The error goes out once the suspension has ended; dataChange, no longer suppressed, then
    // puts the field's actual value back into the pickers.
    emit error(failure);
    // The panel goes on following the record: show what the field holds.
    dataChange();
}
