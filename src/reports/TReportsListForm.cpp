/*
 * A window listing the rows of tblReport by ListName in a read-only grid, from which the current
 * row's report is printed or previewed. The Print button, the Preview button, a double-click and
 * Enter all reach RunReport through runGuarded. RunReport reads the row's ReportName and passes it
 * to ReportRun::run. The Services it uses are wired to the modal preview dialog and to direct
 * printing on the default printer. ListReportsExecute opens a single instance inside the main MDI
 * window, fixed in size and centred.
 */
#include "TReportsListForm.h"

#include "ControlErrors.h"
#include "Dataset.h"
#include "DataSource.h"
#include "DBGrid.h"
#include "ReportIcons.h"
#include "ReportPreviewDialog.h"
#include "ReportPrintJob.h"
#include "ReportPrompts.h"
#include "RunGuarded.h"
#include "TKELDMainMDIForm.h"

#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kReportName = QStringLiteral("ReportName");
const QString kListName = QStringLiteral("ListName");

bool isEnter(const QKeyEvent *key)
{
    // Main and keypad Enter both count. Any other modifier, such as Shift, makes the key pass
    // through to the grid unchanged.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QToolButton *toolButton(const char *name, const QString &hint, const QIcon &icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    // One hint serves as the text, the tooltip and the accessible name, and the text shows beside
    // the icon.
    button->setText(hint);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

} // namespace

TReportsListForm::TReportsListForm(Engine &engine, ReportDocumentFactory createDocument,
                                   QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ReportsListForm"));
    setWindowTitle(tr("Reports"));

    ReportADOTable = new Dataset(&engine, this);
    ReportADOTable->setObjectName(QStringLiteral("ReportADOTable"));
    ReportADOTable->setTableName(QStringLiteral("tblReport"));
    ReportADOTable->setReadOnly(true);
    ReportDataSource = new DataSource(ReportADOTable, this);
    ReportDataSource->setObjectName(QStringLiteral("ReportDataSource"));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setAccessibleName(tr("Reports tools"));
    ToolBar1->setMovable(false);
    ToolButton1 = toolButton("ToolButton1", tr("Print"), ReportIcons::print(), this);
    PreViewToolButton = toolButton("PreViewToolButton", tr("Preview/Print"), ReportIcons::preview(),
                                   this);
    CloseToolButton = toolButton("CloseToolButton", tr("Close"),
                                 style()->standardIcon(QStyle::SP_DialogCloseButton), this);
    Spacer = new QWidget(this);
    Spacer->setObjectName(QStringLiteral("Spacer"));
    // The expanding spacer pushes the Close button to the far end of the toolbar.
    Spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBar1->addWidget(ToolButton1);
    ToolBar1->addWidget(PreViewToolButton);
    ToolBar1->addWidget(Spacer);
    ToolBar1->addWidget(CloseToolButton);
    connect(ToolButton1, &QToolButton::clicked, this,
            [this] { runGuarded([this] { RunReport(false); }); });
    connect(PreViewToolButton, &QToolButton::clicked, this,
            [this] { runGuarded([this] { RunReport(true); }); });
    connect(CloseToolButton, &QToolButton::clicked, this,
            [this] { runGuarded([this] { close(); }); });

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(tr("Reports"));
    DBGrid1->setDataSource(ReportDataSource);
    // The grid shows a single column, ListName, 300 wide. ReportName is read from the row but
    // never shown.
    DBGrid1->setColumns({GridColumn{kListName, QStringLiteral("ListName"), 300, true, {}}});
    DBGrid1->setReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter sees key presses before the grid does, so Enter can start the preview.
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { runGuarded([this] { RunReport(true); }); });

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc fires only while the focus is in this window or its children, so other MDI windows keep
    // their own Esc.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { runGuarded([this] { close(); }); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(DBGrid1);
    ControlErrors::showThroughPrompter(this);
    resize(380, 330);   // every report of the list without scrolling

    Services.createDocument = std::move(createDocument);
    // The range prompt is parented to this window, while the call ID prompt takes no parent.
    Services.promptRange = [this] { return PromptDateTimeRange(this); };
    Services.promptCallId = [] { return PromptCallID(); };
    Services.preview = [this](const ReportRenderer &renderer, Dataset &data) {
        ReportPreviewDialog::preview(renderer, data, this);
    };
    Services.print = [this](const ReportRenderer &renderer, Dataset &data) {
        ReportPrintJob::printDirect(renderer, data, this);
    };

    // The table is opened in the constructor, so the grid has rows before the window is shown.
    FormCreate();
    // The keyboard goes to the list whenever the window gets the focus.
    setFocusProxy(DBGrid1);
}

TReportsListForm::~TReportsListForm() = default;

void TReportsListForm::FormCreate()
{
    // Opens the table only when it is not already open, so a second call does nothing.
    if (!ReportADOTable->isActive())
        ReportADOTable->open();
}

ReportRun::Outcome TReportsListForm::RunReport(bool preview)
{
    // A closed or empty table gives the same outcome as an unknown report name.
    if (!ReportADOTable->isActive() || ReportADOTable->isEmpty())
        return ReportRun::Outcome::NotAReport;
    const QString reportName = ReportADOTable->field(kReportName).asString();
    return ReportRun::run(reportName, preview, Services);
}

bool TReportsListForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress &&
        isEnter(static_cast<QKeyEvent *>(event))) {
        runGuarded([this] { RunReport(true); });
        // Returning true consumes the key, so the grid does not move to the next row as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ListReportsExecute(TKELDMainMDIForm &form, Engine &engine,
                        const ReportDocumentFactory &createDocument)
{
    bool created = false;
    // The factory runs only when no instance exists. The created flag then marks that this call
    // made the window, so it is framed and placed only once.
    QWidget *window = form.showSingleInstance(form.ReportsListForm, [&]() -> QWidget * {
        created = true;
        return new TReportsListForm(engine, createDocument);
    });
    // The MDI frame is the window's parent widget. Without one, there is nothing to size or place.
    auto *frame = window ? qobject_cast<QMdiSubWindow *>(window->parentWidget()) : nullptr;
    if (!created || !frame)
        return;
    // No sizing border: the window keeps its size and can be minimised but not maximised.
    frame->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The frame is sized to its contents first, then fixed at that size.
    frame->adjustSize();
    frame->setFixedSize(frame->size());
    // Centred in the main window's client area, never pushed off its top left corner.
    QRect placed = frame->geometry();
    placed.moveCenter(form.mdiArea()->viewport()->rect().center());
    // A frame about 400 wide in a viewport 300 wide would get a left edge near -50; it is clamped
    // to 0.
    frame->move(std::max(0, placed.left()), std::max(0, placed.top()));
    frame->show();
    // The focus proxy passes this focus on to the grid.
    window->setFocus();
}
