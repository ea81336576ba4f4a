/*
 * A fixed-size window that edits the urgency levels table through a navigator and a grid, plus the
 * days, hours and minutes dialog for a level's threshold and the command that opens the one
 * window. The colour and threshold cells are not typed into: a click, or Enter, on one opens the
 * colour chooser or the threshold dialog, and the choice is written into the current record. A
 * threshold is posted at once, while a colour waits until the row is left or the window closes.
 * Closing posts a pending edit and stays open if that fails; Escape cancels the edit and closes.
 * onClosed tells the main window once, so it can drop its pointer.
 */
#include "TUrgencyForm.h"

#include "ControlColors.h"
#include "ControlErrors.h"
#include "Dataset.h"
#include "DatasetModel.h"
#include "DataSource.h"
#include "DBNavigator.h"
#include "Prompter.h"
#include "RunGuarded.h"
#include "TDataModule1.h"
#include "TDBGridPlus.h"
#include "TKELDMainMDIForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kColor = QStringLiteral("Color");
const QString kThresholdTime = QStringLiteral("ThresholdTime");
// Milliseconds in a day, 86,400,000, the unit split rounds to.
constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;

bool isEnter(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The small "..." button drawn at the right of the current row's colour and threshold cells.
void drawEllipsis(QPainter &painter, const QRect &cell, const QWidget *grid)
{
    // A square of at most 18 pixels at the cell's right edge, centred vertically: in a 22-pixel
    // cell whose right edge is x=199 the button spans x=182 to 199 and starts 2 pixels down.
    const int side = qMin(cell.height(), 18);
    QStyleOptionButton button;
    button.rect = QRect(cell.right() - side + 1, cell.top() + (cell.height() - side) / 2, side, side);
    button.text = QStringLiteral("...");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    button.palette = grid->palette();
    button.fontMetrics = grid->fontMetrics();
    grid->style()->drawControl(QStyle::CE_PushButton, &button, &painter, grid);
}

} // namespace

// ---- TUrgencyForm -------------------------------------------------------------------------

TUrgencyForm::TUrgencyForm(TDataModule1 &dm, bool archive, QWidget *parent)
    : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("UrgencyForm"));
    setWindowTitle(tr("Urgency Values"));

    DBNavigator1 = new DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(dm.UrgencyDataSource);
    // Deleting a level is confirmed through the Prompter's question.
    DBNavigator1->confirmDelete = [](const QString &question) {
        return Prompter::instance().confirm(question);
    };

    CloseButton = new QPushButton(tr("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAccessibleName(tr("Close"));
    connect(CloseButton, &QPushButton::clicked, this, [this] { runGuarded([this] { close(); }); });

    DBGrid1 = new TDBGridPlus(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(tr("Urgency Values"));
    DBGrid1->setDataSource(dm.UrgencyDataSource);
    DBGrid1->setColumns({
        GridColumn{QStringLiteral("Description"), tr("Description"), 200, false, {}},
        GridColumn{kColor, tr("Colour"), 64, true, {}},
        GridColumn{QStringLiteral("CalcForDisplayThresholdTime"), tr("Days  h:m"), 90, true, {}},
    });
    QPalette cream = DBGrid1->palette();
    cream.setColor(QPalette::Base, ControlColors::kCream);
    DBGrid1->setPalette(cream);
    DBGrid1->DrawColumnCell = [this](QPainter &painter, const QRect &rect, int column,
                                     const QModelIndex &index, QStyle::State) {
        // Only the colour and threshold columns get this extra painting; the description column is
        // left alone.
        if (column != ColourColumn && column != ThresholdColumn)
            return;
        if (column == ColourColumn) {
            // The level's colour, edge to edge, without its number.
            const QVariant bgr = index.data(DatasetModel::ValueRole);
            painter.fillRect(rect, bgr.isNull() ? ControlColors::kCream
                                                : ControlColors::fromBgr(bgr.toLongLong()));
        }
        const Dataset *t = DBGrid1->datasetModel()->dataset();
        // The "..." button marks the current record only, and only when the table can be changed,
        // which is when a click there does something.
        if (t && t->currentIndex() == index.row() && t->canModify())
            drawEllipsis(painter, rect, DBGrid1);
    };
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        runGuarded([&] { DBGrid1CellClick(index); });
    });
    // The filter takes Escape and Enter from the grid before the grid itself does.
    DBGrid1->installEventFilter(this);

    auto *bar = new QHBoxLayout;
    bar->addWidget(DBNavigator1);
    bar->addStretch();
    bar->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBGrid1);
    setMinimumSize(440, 260);
    ControlErrors::showThroughPrompter(this);

    FormCreate(archive);
    // The window is sized to its 440 by 260 minimum and fixed there.
    resize(minimumSize());
    setFixedSize(size());
}

TUrgencyForm::~TUrgencyForm() = default;

Dataset &TUrgencyForm::table() const { return *m_dm.UrgencyADOTable; }

void TUrgencyForm::FormCreate(bool archive)
{
    // The levels from the shortest threshold up, as the browser walks them.
    table().setSortField(kThresholdTime);
    // In archive mode insert, delete, edit and post are hidden; the moving buttons stay.
    if (archive)
        DBNavigator1->setVisibleButtons(DBNavigator::kAllButtons & ~DBNavigator::Buttons(
            DBNavigator::Insert | DBNavigator::Delete | DBNavigator::Edit | DBNavigator::Post));
}

void TUrgencyForm::DBGrid1CellClick(const QModelIndex &index)
{
    if (!index.isValid() || (index.column() != ColourColumn && index.column() != ThresholdColumn))
        return;
    // Grid rows count from 0 and record numbers from 1, so a click on row 4 moves to record 5; a
    // row past recordCount after a re-read is left alone.
    Dataset &t = table();
    // Leaving an edited row posts it and re-reads the list, which may leave the cursor elsewhere
    // than on the row clicked.
    if (t.isActive() && index.row() != t.currentIndex() && index.row() < t.recordCount())
        t.setRecNo(index.row() + 1);
    if (index.column() == ColourColumn)
        ColorSelect();
    else
        ThresholdSelect();
}

bool TUrgencyForm::ColorSelect()
{
    Dataset &t = table();
    // Not open, nothing to edit (empty and not inserting), or read-only: false, so an Enter goes
    // on to the grid.
    if (!t.isActive() || (t.isEmpty() && !t.isEditing()) || !t.canModify())
        return false;
    Field &colour = t.field(kColor);
    // A null colour starts the chooser from 0.
    qint64 bgr = colour.isNull() ? 0 : qint64(colour.asInteger());
    // chooseColor changes bgr in place; when it answers false the record is not touched.
    if (!Prompter::instance().chooseColor(&bgr))
        return false;
    // An edit or insert already under way is carried on rather than started again.
    if (!t.isEditing())
        t.edit();
    // Only the low 24 bits are stored; the record stays in edit until the row is left or the
    // window closes.
    colour.setValue(bgr & 0xFFFFFF);
    return true;
}

bool TUrgencyForm::ThresholdSelect()
{
    Dataset &t = table();
    if (!t.isActive() || (t.isEmpty() && !t.isEditing()) || !t.canModify())
        return false;
    Field &threshold = t.field(kThresholdTime);
    // The stored seconds are kept as they were: the dialog has no seconds box, and join puts
    // was.secs back.
    const TUrgencyTimeEditForm::Parts was =
        TUrgencyTimeEditForm::split(threshold.isNull() ? 0.0 : threshold.asFloat());

    TUrgencyTimeEditForm dialog(this);
    // QSpinBox clamps to its range, so a threshold of more than 1000 days opens showing 1000.
    dialog.DaysSpinEdit->setValue(was.days);
    dialog.HoursSpinEdit->setValue(was.hours);
    dialog.MinsSpinEdit->setValue(was.mins);
    // Cancel leaves the record as it was.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const double days = TUrgencyTimeEditForm::join({dialog.DaysSpinEdit->value(),
                                                    dialog.HoursSpinEdit->value(),
                                                    dialog.MinsSpinEdit->value(), was.secs});
    if (!t.isEditing())
        t.edit();
    threshold.setValue(days);
    // Unlike a colour, a threshold is posted at once.
    t.post();
    return true;
}

void TUrgencyForm::cancelAndClose()
{
    // The pending edit is dropped, and m_cancelled makes closeEvent skip its post.
    if (table().isEditing())
        table().cancel();
    m_cancelled = true;
    close();
}

void TUrgencyForm::closeEvent(QCloseEvent *event)
{
    if (!m_cancelled) {
        // A change that cannot be posted keeps the window open with the engine's message.
        const bool posted = runGuarded([this] {
            if (table().isEditing())
                table().post();
        });
        if (!posted) {
            event->ignore();
            return;
        }
    }
    // Cleared so that a later close posts a pending edit again.
    m_cancelled = false;
    event->accept();
    // onClosed is called at most once, however many close events follow.
    if (!m_closedTold) {
        m_closedTold = true;
        if (onClosed)
            onClosed();
    }
}

void TUrgencyForm::keyPressEvent(QKeyEvent *event)
{
    // Escape with no modifiers cancels the edit and closes; the grid's Escape is caught by the
    // filter instead.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        runGuarded([this] { cancelAndClose(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TUrgencyForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            runGuarded([this] { cancelAndClose(); });
            return true;
        }
        // Enter on a colour or threshold cell opens its dialog; once something was chosen the
        // key goes no further. (While a cell is edited in place its editor has the keys.)
        if (isEnter(key)) {
            const int column = DBGrid1->currentColumn();
            bool chosen = false;
            if (column == ColourColumn)
                runGuarded([&] { chosen = ColorSelect(); });
            else if (column == ThresholdColumn)
                runGuarded([&] { chosen = ThresholdSelect(); });
            // When nothing was chosen (cancelled, or the table cannot be changed) Enter goes on to
            // the grid.
            if (chosen)
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- TUrgencyTimeEditForm -------------------------------------------------------------------

TUrgencyTimeEditForm::TUrgencyTimeEditForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UrgencyTimeEditForm"));
    setWindowTitle(tr("Threshold"));
    setModal(true);

    auto spin = [this](const char *name, const QString &label, int maximum) {
        auto *s = new QSpinBox(this);
        s->setObjectName(QLatin1String(name));
        // Ranges: days 0 to 1000, hours 0 to 23, minutes 0 to 59.
        s->setRange(0, maximum);
        s->setAccessibleName(label);
        return s;
    };
    DaysSpinEdit = spin("DaysSpinEdit", tr("Days"), 1000);
    HoursSpinEdit = spin("HoursSpinEdit", tr("Hours"), 23);
    MinsSpinEdit = spin("MinsSpinEdit", tr("Mins"), 59);

    auto *group = new QGroupBox(tr("Set Threshold Time"), this);
    auto *fields = new QFormLayout(group);
    fields->addRow(tr("Days"), DaysSpinEdit);
    fields->addRow(tr("Hours"), HoursSpinEdit);
    fields->addRow(tr("Mins"), MinsSpinEdit);

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(Buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    adjustSize();
    // The dialog is centred on the available area of the parent's screen, or of the primary screen
    // with no parent.
    if (const QScreen *screen = parent ? parent->screen() : QApplication::primaryScreen()) {
        QRect r = rect();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    DaysSpinEdit->setFocus();
}

TUrgencyTimeEditForm::Parts TUrgencyTimeEditForm::split(double thresholdDays)
{
    // Whole milliseconds, so that 2.135416... is 3:15 and not 3:14:59.999.
    const qint64 total = std::llround(std::fabs(thresholdDays) * double(kMsPerDay));
    // fabs means a negative threshold is split as if it were positive. Worked: 2.135416667 days is
    // 184,500,000 ms, so days 2 and 11,700,000 ms of the day, giving 3 hours, 15 minutes, 0
    // seconds.
    const qint64 ofDay = total % kMsPerDay;
    Parts p;
    p.days = int(total / kMsPerDay);
    p.hours = int(ofDay / 3600000);
    p.mins = int(ofDay / 60000 % 60);
    p.secs = int(ofDay / 1000 % 60);
    return p;
}

double TUrgencyTimeEditForm::join(const Parts &parts)
{
    // The inverse of split: {2, 3, 15, 0} gives 2 + 11,700 / 86,400 = 2.135416... days.
    return parts.days + (parts.hours * 3600.0 + parts.mins * 60.0 + parts.secs) / 86400.0;
}

// ---- the command ----------------------------------------------------------------------------

void UrgencyFormOpenExecute(TKELDMainMDIForm &form, TDataModule1 &dm)
{
    // The guarded pointer lets onClosed find that the main window is already gone.
    QPointer<TKELDMainMDIForm> main(&form);
    QWidget *window = form.showSingleInstance(form.UrgencyForm, [&]() -> QWidget * {
        // The form opens in archive mode when the main window has a read-only check and it answers
        // true.
        const bool archive = form.isReadOnly && form.isReadOnly();
        auto *urgency = new TUrgencyForm(dm, archive);
        // The main window's pointer is cleared only while it still refers to this window, so a
        // newer one is left alone.
        urgency->onClosed = [main, urgency] {
            if (main && main->UrgencyForm == urgency)
                main->UrgencyForm.clear();
        };
        return urgency;
    });
    // A fixed window that can be minimised but not resized or maximised.
    if (auto *frame = window ? qobject_cast<QMdiSubWindow *>(window->parentWidget()) : nullptr) {
        frame->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        frame->adjustSize();
        // The frame is fitted to the fixed form and then held at that size.
        frame->setFixedSize(frame->size());
        frame->show();
    }
}
