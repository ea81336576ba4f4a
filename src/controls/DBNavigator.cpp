/*
 * Builds the record navigator's row of tool buttons and keeps them in step with the dataset behind
 * a data source. The constructor makes one button per entry of kOrder, paints its icon here, and
 * stores it in m_buttons at the bit position of its Button value. Every signal of the bound source
 * reruns updateButtons, and so does every press, and updateButtons enables each button from the
 * dataset's state. A click goes through press, which runs doAction inside a try block and turns an
 * engine error into the error signal or a log warning. The navigator also filters the buttons' key
 * presses so that Left and Right move focus between them.
 */
#include "DBNavigator.h"

#include "BusyCursor.h"
#include "DataSource.h"
#include "Dataset.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QtDebug>
#include <cmath>

namespace {

// Side of every drawn icon in pixels; all drawing coordinates below assume a 16 by 16 square.
constexpr int kIconSize = 16;

// A filled triangle 10 pixels tall between y 3 and y 13, with its tip at mid-height. For
// triangle(true, 6, 12) the base lies at x 12 and the tip at (6, 8), so it points left.
QPolygonF triangle(bool pointsLeft, qreal left, qreal right)
{
    const qreal tip = pointsLeft ? left : right;
    const qreal base = pointsLeft ? right : left;
    return QPolygonF({QPointF(base, 3), QPointF(base, 13), QPointF(tip, 8)});
}

// Small line drawings in the manner of the usual record buttons.
QIcon drawIcon(DBNavigator::Button which)
{
    // Filled transparent first so that only the drawn shapes show on any button background.
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x20, 0x20, 0x20);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);

    switch (which) {
    case DBNavigator::First:
        p.drawRect(QRectF(3, 3, 2, 10));
        p.drawPolygon(triangle(true, 6, 12));
        break;
    case DBNavigator::Prior:
        p.drawPolygon(triangle(true, 5, 11));
        break;
    case DBNavigator::Next:
        p.drawPolygon(triangle(false, 5, 11));
        break;
    case DBNavigator::Last:
        p.drawPolygon(triangle(false, 4, 10));
        p.drawRect(QRectF(11, 3, 2, 10));
        break;
    case DBNavigator::Insert:
        p.drawRect(QRectF(3, 7, 10, 2));
        p.drawRect(QRectF(7, 3, 2, 10));
        break;
    case DBNavigator::Delete:
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    case DBNavigator::Edit: {
        // a pencil lying from the lower left to the upper right
        p.translate(8, 8);
        p.rotate(-45);
        p.drawRect(QRectF(-3, -1.5, 8, 3));
        p.drawPolygon(QPolygonF({QPointF(-3, -1.5), QPointF(-3, 1.5), QPointF(-6, 0)}));
        p.setBrush(QColor(0xC0, 0x40, 0x40));
        p.drawRect(QRectF(5.5, -1.5, 1.5, 3));
        break;
    }
    case DBNavigator::Post: {
        p.setPen(QPen(QColor(0x00, 0x80, 0x00), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
        break;
    }
    case DBNavigator::Cancel:
        p.setPen(QPen(QColor(0xC0, 0x00, 0x00), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case DBNavigator::Refresh: {
        p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        const QRectF circle(3, 3, 10, 10);
        // drawArc takes angles in sixteenths of a degree and sweeps counterclockwise: it starts at
        // 90 degrees and sweeps 270.
        p.drawArc(circle, 90 * 16, 270 * 16);    // from twelve o'clock round to three
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // the arrow head at twelve o'clock, pointing right
        p.drawPolygon(QPolygonF({QPointF(7, 0.5), QPointF(11, 3), QPointF(7, 5.5)}));
        break;
    }
    }
    // Painting on the pixmap is ended before the pixmap is copied into the icon, so the painter is
    // no longer active on it.
    p.end();
    return QIcon(pixmap);
}

// Left-to-right order of the buttons. Each value's position here equals indexOf of that value,
// which is how m_buttons, setVisibleButtons and the arrow-key walk in eventFilter line up.
constexpr DBNavigator::Button kOrder[] = {
    DBNavigator::First, DBNavigator::Prior, DBNavigator::Next,   DBNavigator::Last,
    DBNavigator::Insert, DBNavigator::Delete, DBNavigator::Edit, DBNavigator::Post,
    DBNavigator::Cancel, DBNavigator::Refresh};

} // namespace

DBNavigator::DBNavigator(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    // No margins and no spacing, so the buttons sit edge to edge as one bar.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (Button which : kOrder) {
        auto *b = new QToolButton(this);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setIcon(drawIcon(which));
        b->setIconSize(QSize(kIconSize, kIconSize));
        b->setToolTip(hint(which));
        b->setAccessibleName(hint(which));
        // Reached with Tab, but a click leaves the focus where the typing is, so that a post
        // writes the typed text rather than a focus change writing it first.
        b->setFocusPolicy(Qt::TabFocus);
        // The navigator sees each button's key presses first, for the Left and Right handling in
        // eventFilter.
        b->installEventFilter(this);
        // which is captured by value, so each button's lambda presses its own action.
        connect(b, &QToolButton::clicked, this, [this, which] { press(which); });
        layout->addWidget(b);
        m_buttons[indexOf(which)] = b;
    }
    // A trailing stretch keeps the buttons packed at the left when the widget is wider than they
    // are.
    layout->addStretch(0);
    setAccessibleName(tr("Record navigator"));
    // Sets the first enabled states; with no data source, all ten buttons start disabled.
    updateButtons();
}

// Turns a single-bit Button into its slot in m_buttons by counting right shifts until one bit is
// left. Edit (0x040) shifts six times and gives 6, and First (0x001) gives 0.
int DBNavigator::indexOf(Button which)
{
    int i = 0;
    for (unsigned bits = unsigned(which); bits > 1; bits >>= 1)
        ++i;
    return i;
}

QString DBNavigator::hint(Button which)
{
    switch (which) {
    case First: return tr("First record (Ctrl-Shift <)");
    case Prior: return tr("Prior record (Ctrl <)");
    case Next: return tr("Next record (Ctrl >)");
    case Last: return tr("Last record (Ctrl-Shift >)");
    case Insert: return tr("Insert record");
    case Delete: return tr("Delete record");
    case Edit: return tr("Edit record");
    case Post: return tr("Post edit");
    case Cancel: return tr("Cancel edit");
    case Refresh: return tr("Refresh data");
    }
    return {};
}

QToolButton *DBNavigator::button(Button which) const
{
    return m_buttons[indexOf(which)];
}

void DBNavigator::setDataSource(DataSource *source)
{
    // Drops the links to the previous source before binding the new one, so the old source's
    // signals no longer touch the buttons.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        const auto follow = [this] { updateButtons(); };
        // Any change of dataset, activity, state, current record or data reruns updateButtons. The
        // destroyed link is queued, so the update runs after the source is gone, when m_source
        // reads null and every button is disabled.
        m_connections << connect(source, &DataSource::datasetChanged, this, follow)
                      << connect(source, &DataSource::activeChanged, this, follow)
                      << connect(source, &DataSource::stateChanged, this, follow)
                      << connect(source, &DataSource::recordChanged, this, follow)
                      << connect(source, &DataSource::dataSetChanged, this, follow)
                      << connect(source, &QObject::destroyed, this, follow, Qt::QueuedConnection);
    }
    updateButtons();
}

void DBNavigator::setVisibleButtons(Buttons buttons)
{
    // Only shows or hides the buttons. Enabled states stay as updateButtons set them, and
    // eventFilter skips hidden buttons.
    m_visible = buttons;
    for (Button which : kOrder)
        button(which)->setVisible(buttons.testFlag(which));
}

Dataset *DBNavigator::activeDataset() const
{
    // A disabled source, a missing dataset and a closed dataset all count as no dataset. That
    // disables every button and makes doAction do nothing.
    if (!m_source || !m_source->isEnabled())
        return nullptr;
    Dataset *ds = m_source->dataset();
    return ds && ds->isActive() ? ds : nullptr;
}

void DBNavigator::updateButtons()
{
    Dataset *ds = activeDataset();
    const bool active = ds != nullptr;
    // Each flag is false unless active, so ds is never dereferenced when it is null; the same
    // short-circuit guards every check below.
    const bool editing = active && ds->isEditing();
    const bool changeable = active && ds->canModify() && !editing;
    const bool hasRows = active && !ds->isEmpty();

    // First and Prior go off together at the beginning of the rows, and Next and Last go off
    // together at the end.
    button(First)->setEnabled(active && !ds->bof());
    button(Prior)->setEnabled(active && !ds->bof());
    button(Next)->setEnabled(active && !ds->eof());
    button(Last)->setEnabled(active && !ds->eof());
    button(Insert)->setEnabled(changeable);
    button(Delete)->setEnabled(changeable && hasRows);
    button(Edit)->setEnabled(changeable);   // on an empty list it starts a new row
    button(Post)->setEnabled(editing);
    button(Cancel)->setEnabled(editing);
    // Refresh stays off until the edit is posted or cancelled.
    button(Refresh)->setEnabled(active && !editing);
}

void DBNavigator::doAction(Button which)
{
    // Returns silently without an active dataset, including when doAction is called directly
    // rather than from a button.
    Dataset *ds = activeDataset();
    if (!ds)
        return;
    // The question comes before the hourglass.
    if (which == Delete && confirmDelete && !confirmDelete(tr("Delete record?")))
        return;
    BusyCursor busy;   // while the button acts
    switch (which) {
    case First: ds->first(); break;
    case Prior: ds->prior(); break;
    case Next: ds->next(); break;
    case Last: ds->last(); break;
    case Insert: ds->insert(); break;
    case Delete: ds->remove(); break;
    case Edit: ds->edit(); break;
    case Post: ds->post(); break;
    case Cancel: ds->cancel(); break;
    case Refresh: ds->refresh(); break;
    }
}

void DBNavigator::press(Button which)
{
    // Qt lets no exception through its event loop: an engine error is reported here.
    try {
        // Errors reach a direct caller of doAction unchanged; here they are caught so that the
        // button row can be refreshed and the failure reported.
        doAction(which);
    } catch (const DbError &e) {
        report(e.message());
        // The buttons are refreshed after a failure too, while clicked is emitted only when the
        // action returned normally.
        updateButtons();
        return;
    } catch (const std::exception &e) {
        // Other standard exceptions are reported with their what() text, read in the local 8-bit
        // encoding.
        report(QString::fromLocal8Bit(e.what()));
        updateButtons();
        return;
    }
    updateButtons();
    emit clicked(which);
}

void DBNavigator::report(const QString &message)
{
    // The message goes to the error signal when any listener is connected; otherwise it is written
    // to the log without quotes.
    if (isSignalConnected(QMetaMethod::fromSignal(&DBNavigator::error)))
        emit error(message);
    else
        qWarning().noquote() << message;
}

bool DBNavigator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // step is -1 for Left, 1 for Right and 0 for any other key.
        const int step = key->key() == Qt::Key_Left ? -1 : key->key() == Qt::Key_Right ? 1 : 0;
        int from = -1;
        // Finds which button received the key; from stays -1 for any other watched object.
        for (int i = 0; i < kButtonCount; ++i) {
            if (m_buttons[i] == watched)
                from = i;
        }
        // Arrow keys pressed with a modifier fall through to the button untouched.
        if (step != 0 && from >= 0 && key->modifiers() == Qt::NoModifier) {
            // the next visible, enabled button that way, if any
            for (int i = from + step; i >= 0 && i < kButtonCount; i += step) {
                QToolButton *b = m_buttons[i];
                // isVisibleTo(this) judges visibility relative to the navigator, so hidden buttons
                // are skipped even while the navigator itself is not shown. Example: from Next (2)
                // with Last disabled, Right lands on Insert (4) if Insert is enabled.
                if (b->isVisibleTo(this) && b->isEnabled()) {
                    b->setFocus(Qt::TabFocusReason);
                    break;
                }
            }
            // The arrow key is consumed even when no button lies that way, so at either end the
            // focus stays where it is.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
