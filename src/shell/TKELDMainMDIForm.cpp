/*
 * The main window: an MDI area of child windows, named QActions built from command tables, and the
 * menus and tool bar that show them. Every trigger goes through execute() and runCommand(), which
 * call a handler registered with setCommandHandler() or fall back to runDefault().
 * MainActionListUpdate() recomputes enabled and visible state on a 200 ms beat and after focus or
 * activation changes. Holds placed with holdDisabled() override those rules until released or
 * until their holder is destroyed. An application-wide event filter lets enabled command shortcuts
 * win over text fields. Child windows are added, activated, tiled, arranged and released here, and
 * a ten-minute timer refreshes the browser.
 */
#include "TKELDMainMDIForm.h"

#include "AppSettings.h"
#include "MainCommandTable.h"
#include "Prompter.h"
#include "RunGuarded.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

namespace {

// The add and zoom commands, enabled only while the Calls and Actions window exists.
constexpr const char *kBrowserCommands[] = {"CallsAddNew", "ActionsAddNew", "CallsZoomView",
                                            "ActionsZoomView"};

// ---- command images ----

constexpr int kIconSize = 24;

// Round caps and joins keep the short strokes of the 24-pixel pictures from ending in square
// corners; the width defaults to 1.5.
QPen pen(const QColor &c, qreal width = 1.5)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// An outlined rectangle for a sheet of paper, white unless a fill is given; the Actions variants
// pass a pale yellow one.
void drawPage(QPainter &p, const QRectF &r, const QColor &fill = Qt::white)
{
    p.setPen(pen(QColor(60, 60, 60), 1.2));
    p.setBrush(fill);
    p.drawRect(r);
}

// Spreads count ruled lines evenly over r, leaving count + 1 equal gaps and a 3-pixel inset at
// each side. Height 13 with count 3 gives a step of 3.25, so lines fall 3.25, 6.5 and 9.75 below
// the top.
void drawTextLines(QPainter &p, const QRectF &r, int count)
{
    p.setPen(pen(QColor(90, 110, 160), 1.2));
    const qreal step = r.height() / (count + 1);
    for (int i = 1; i <= count; ++i)
        p.drawLine(QPointF(r.left() + 3, r.top() + i * step), QPointF(r.right() - 3, r.top() + i * step));
}

// Draws a head and shoulders whose top centre is at, sized by scale. The head is a circle of
// radius 3.5 × scale centred 4 × scale down, and the body is a closed curve 14 × scale wide ending
// 17 × scale down. At scale 1.1 from y = 2 the body ends at 20.7, inside the 24-pixel icon.
void drawPerson(QPainter &p, const QPointF &at, qreal scale, const QColor &c)
{
    p.setPen(pen(c.darker(150), 1.2));
    p.setBrush(c);
    p.drawEllipse(QPointF(at.x(), at.y() + 4 * scale), 3.5 * scale, 3.5 * scale);
    QPainterPath body;
    body.moveTo(at.x() - 7 * scale, at.y() + 17 * scale);
    body.cubicTo(at.x() - 7 * scale, at.y() + 8 * scale, at.x() + 7 * scale, at.y() + 8 * scale,
                 at.x() + 7 * scale, at.y() + 17 * scale);
    body.closeSubpath();
    p.drawPath(body);
}

// The handle is drawn first so that the filled lens covers its inner end. It runs diagonally from
// 0.7 to 1.9 radii out: radius 6 at (10, 10) gives a handle from (14.2, 14.2) to (21.4, 21.4).
void drawMagnifier(QPainter &p, const QPointF &centre, qreal radius)
{
    p.setPen(pen(QColor(60, 60, 60), 2.5));
    p.drawLine(centre + QPointF(radius * 0.7, radius * 0.7), centre + QPointF(radius * 1.9, radius * 1.9));
    p.setPen(pen(QColor(40, 40, 40), 1.5));
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(centre, radius, radius);
}

// A green disc of radius 5.5 with a white cross 6 pixels across, used as the add badge in a
// corner.
void drawPlus(QPainter &p, const QPointF &centre)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 150, 40));
    p.drawEllipse(centre, 5.5, 5.5);
    p.setPen(pen(Qt::white, 2));
    p.drawLine(centre + QPointF(-3, 0), centre + QPointF(3, 0));
    p.drawLine(centre + QPointF(0, -3), centre + QPointF(0, 3));
}

// The circle fills a fixed 20 × 20 square inset 2 pixels in the 24-pixel icon; the letter is bold
// 15-pixel text centred in the same square.
void drawCircledLetter(QPainter &p, const QColor &fill, const QString &letter)
{
    p.setPen(pen(fill.darker(140), 1.2));
    p.setBrush(fill);
    p.drawEllipse(QRectF(2, 2, 20, 20));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(15);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, letter);
}

// The browser: a window with a title bar and rows.
void drawListWindow(QPainter &p)
{
    p.setPen(pen(QColor(40, 60, 110), 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 3.5, 19, 17));
    p.setBrush(QColor(40, 90, 180));
    p.drawRect(QRectF(2.5, 3.5, 19, 4));
    drawTextLines(p, QRectF(2.5, 7.5, 19, 13), 3);
}

// Paints the picture of the command with the given object name onto a transparent 24-pixel pixmap,
// with antialiasing. A name with no picture here returns a null QIcon, so that command carries no
// icon.
QIcon drawIcon(const QString &name)
{
    QPixmap pm(kIconSize, kIconSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    if (name == QLatin1String("EditCut1")) {
        p.setPen(pen(QColor(90, 90, 90), 2));
        p.drawLine(QPointF(8, 14), QPointF(17, 2));
        p.drawLine(QPointF(16, 14), QPointF(7, 2));
        p.setPen(pen(QColor(180, 30, 30), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(7, 18), 3.5, 3.5);
        p.drawEllipse(QPointF(17, 18), 3.5, 3.5);
    } else if (name == QLatin1String("EditCopy1")) {
        drawPage(p, QRectF(3.5, 3.5, 11, 13));
        drawPage(p, QRectF(9.5, 7.5, 11, 13));
        drawTextLines(p, QRectF(9.5, 7.5, 11, 13), 3);
    } else if (name == QLatin1String("EditPaste1")) {
        p.setPen(pen(QColor(100, 70, 30), 1.2));
        p.setBrush(QColor(190, 140, 70));
        p.drawRoundedRect(QRectF(3.5, 4.5, 14, 17), 2, 2);
        p.setBrush(QColor(120, 120, 120));
        p.drawRect(QRectF(7.5, 2.5, 6, 4));
        drawPage(p, QRectF(10.5, 9.5, 10, 12));
        drawTextLines(p, QRectF(10.5, 9.5, 10, 12), 3);
    } else if (name == QLatin1String("CallsActions1")) {
        drawListWindow(p);
    } else if (name == QLatin1String("OrgsPeople1")) {
        p.setPen(pen(QColor(80, 60, 40), 1.2));
        p.setBrush(QColor(200, 170, 120));
        p.drawRect(QRectF(4.5, 3.5, 13, 18));
        p.setBrush(QColor(70, 110, 180));
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawRect(QRectF(6.5 + col * 4, 5.5 + row * 4, 2, 2));
        drawPerson(p, QPointF(18, 9), 0.75, QColor(230, 170, 60));
    } else if (name == QLatin1String("People1")) {
        drawPerson(p, QPointF(12, 2), 1.1, QColor(230, 170, 60));
    } else if (name == QLatin1String("LiveCallsByUser")) {
        drawPerson(p, QPointF(9, 2), 1.0, QColor(230, 170, 60));
        p.setPen(pen(QColor(40, 40, 40), 1.2));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(17, 16), 6, 6);
        p.drawLine(QPointF(17, 16), QPointF(17, 12));
        p.drawLine(QPointF(17, 16), QPointF(20, 16));
    } else if (name == QLatin1String("ListReports")) {
        drawPage(p, QRectF(4.5, 2.5, 15, 19));
        drawTextLines(p, QRectF(4.5, 2.5, 15, 19), 5);
    } else if (name == QLatin1String("Find1")) {
        drawMagnifier(p, QPointF(10, 10), 6);
    } else if (name == QLatin1String("QuickHelp")) {
        drawCircledLetter(p, QColor(220, 160, 0), QStringLiteral("?"));
    } else if (name == QLatin1String("HelpContents1")) {
        p.setPen(pen(QColor(20, 40, 100), 1.2));
        p.setBrush(QColor(50, 90, 190));
        p.drawRect(QRectF(4.5, 3.5, 15, 18));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 18.5, 13, 3));
        p.setPen(pen(QColor(250, 210, 60), 1.5));
        p.drawLine(QPointF(8, 8), QPointF(16, 8));
    } else if (name == QLatin1String("About1")) {
        drawCircledLetter(p, QColor(40, 100, 200), QStringLiteral("i"));
    } else if (name == QLatin1String("Close1")) {
        p.setPen(pen(QColor(90, 50, 20), 1.2));
        p.setBrush(QColor(160, 100, 50));
        p.drawRect(QRectF(4.5, 2.5, 10, 19));
        p.setPen(pen(QColor(200, 30, 30), 2.2));
        p.drawLine(QPointF(11, 12), QPointF(21, 12));
        p.drawLine(QPointF(17, 8), QPointF(21, 12));
        p.drawLine(QPointF(17, 16), QPointF(21, 12));
    } else if (name == QLatin1String("CallsAddNew")) {
        drawPage(p, QRectF(3.5, 2.5, 14, 18));
        drawTextLines(p, QRectF(3.5, 2.5, 14, 18), 4);
        drawPlus(p, QPointF(17, 17));
    } else if (name == QLatin1String("ActionsAddNew")) {
        drawPage(p, QRectF(3.5, 2.5, 14, 18), QColor(255, 250, 200));
        drawTextLines(p, QRectF(3.5, 2.5, 14, 18), 4);
        drawPlus(p, QPointF(17, 17));
    } else if (name == QLatin1String("CallsZoomView")) {
        drawPage(p, QRectF(2.5, 2.5, 14, 18));
        drawTextLines(p, QRectF(2.5, 2.5, 14, 18), 4);
        drawMagnifier(p, QPointF(14, 13), 4.5);
    } else if (name == QLatin1String("ActionsZoomView")) {
        drawPage(p, QRectF(2.5, 2.5, 14, 18), QColor(255, 250, 200));
        drawTextLines(p, QRectF(2.5, 2.5, 14, 18), 4);
        drawMagnifier(p, QPointF(14, 13), 4.5);
    } else if (name == QLatin1String("FindCallByCallID")) {
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(14);
        p.setFont(f);
        p.setPen(QColor(40, 40, 40));
        p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("#"));
        drawMagnifier(p, QPointF(13, 13), 4.5);
    } else if (name == QLatin1String("SearchAllCalls")) {
        drawPage(p, QRectF(2.5, 1.5, 12, 15));
        drawPage(p, QRectF(5.5, 4.5, 12, 15));
        drawTextLines(p, QRectF(5.5, 4.5, 12, 15), 3);
        drawMagnifier(p, QPointF(15, 14), 4.5);
    } else if (name == QLatin1String("RefreshAll")) {
        p.setPen(pen(QColor(20, 130, 40), 2.5));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree. The arc starts at 60° and sweeps 280°
        // anticlockwise, which leaves an 80° gap on the right for the arrowhead.
        p.drawArc(QRectF(4, 4, 16, 16), 60 * 16, 280 * 16);
        p.setBrush(QColor(20, 130, 40));
        p.setPen(Qt::NoPen);
        // The arrowhead sits on the arc's starting point: on the circle of radius 8 centred at
        // (12, 12), the 60° point is (16, 5.07).
        const QPointF tip(12 + 8 * std::cos(qDegreesToRadians(60.0)),
                          12 - 8 * std::sin(qDegreesToRadians(60.0)));
        p.drawPolygon(QPolygonF({tip + QPointF(-5, -3), tip + QPointF(2, -4), tip + QPointF(0, 3)}));
    } else {
        // For an unknown name the pixmap is never used, and an empty icon is returned.
        return {};
    }
    // The painter must let go of the pixmap before the pixmap is copied into the icon.
    p.end();
    return QIcon(pm);
}

// Only the three Qt text editors count, and the edit commands below dispatch on the same three
// types.
bool isTextControl(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)
           || qobject_cast<const QTextEdit *>(w);
}

// The editor inside a spin box, date edit or editable combo box, which holds the focus for it.
QWidget *textControlOf(QWidget *w)
{
    if (!w)
        return nullptr;
    if (isTextControl(w))
        return w;
    // Date and time edits derive from QAbstractSpinBox too. The line edit found inside is the one
    // whose selection and read-only state decide the edit commands.
    if (qobject_cast<QAbstractSpinBox *>(w))
        return w->findChild<QLineEdit *>();
    return nullptr;
}

// Anything that is not one of the three editors counts as read-only, so Cut and Paste stay off for
// it.
bool isReadOnlyText(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->isReadOnly();
    if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        return e->isReadOnly();
    if (auto *e = qobject_cast<QTextEdit *>(w))
        return e->isReadOnly();
    return true;
}

// A line edit whose echo mode is not Normal, such as a password field, never reports a selection.
// Cut and Copy therefore stay off, and its text cannot reach the clipboard through them.
bool hasSelection(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->hasSelectedText() && e->echoMode() == QLineEdit::Normal;
    if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        return e->textCursor().hasSelection();
    if (auto *e = qobject_cast<QTextEdit *>(w))
        return e->textCursor().hasSelection();
    return false;
}

// Each of these three helpers calls the editor's own clipboard method; any other widget is
// ignored.
void cutText(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->cut();
    else if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        e->cut();
    else if (auto *e = qobject_cast<QTextEdit *>(w))
        e->cut();
}

void copyText(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->copy();
    else if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        e->copy();
    else if (auto *e = qobject_cast<QTextEdit *>(w))
        e->copy();
}

void pasteText(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->paste();
    else if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        e->paste();
    else if (auto *e = qobject_cast<QTextEdit *>(w))
        e->paste();
}

// The frame of a child window in the MDI area, or nullptr.
QMdiSubWindow *frameOf(QWidget *window)
{
    // Walks up the parents until it finds a frame or reaches a top-level window. A widget inside a
    // separate dialog therefore does not resolve to the frame behind that dialog.
    for (QWidget *w = window; w; w = w->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            return sub;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

} // namespace

TKELDMainMDIForm::TKELDMainMDIForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("KELDMainMDIForm"));
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MDIArea"));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    statusBar()->setObjectName(QStringLiteral("KELDStatusBar1"));

    // The menus and tool bar look commands up by name, so the commands have to exist first.
    createCommands();
    createMenus();
    createToolBar();

    // Refresh every ten minutes while the Calls and Actions window is the active one.
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer runs from construction on; Timer1Timer() decides on each tick whether a refresh
    // applies.
    m_timer1->setInterval(600000);
    connect(m_timer1, &QTimer::timeout, this, [this] { runGuarded([this] { Timer1Timer(); }); });
    m_timer1->start();

    // The idle update: after focus changes (coalesced) and on a short beat for the rest.
    m_idleUpdate = new QTimer(this);
    // A zero-interval single shot fires once the event loop has handled pending events. Because
    // scheduleUpdate() starts it only while it is idle, a burst of focus changes gives a single
    // update.
    m_idleUpdate->setSingleShot(true);
    m_idleUpdate->setInterval(0);
    connect(m_idleUpdate, &QTimer::timeout, this, [this] { runGuarded([this] { MainActionListUpdate(); }); });
    m_updateTimer = new QTimer(this);
    // The 200 ms beat covers changes that no connected signal reports, such as a new text
    // selection, which decides Cut and Copy.
    m_updateTimer->setInterval(200);
    connect(m_updateTimer, &QTimer::timeout, this, [this] { runGuarded([this] { MainActionListUpdate(); }); });
    m_updateTimer->start();
    // Remembers the text control in this window that got the focus. Focus moving to a menu, the
    // menu bar or no widget at all keeps the remembered control, so the Edit menu still acts on
    // the field the user came from. Focus going anywhere else forgets it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (QWidget *text = textControlOf(now); text && text->window() == this)
            m_lastTextFocus = text;
        else if (now && !qobject_cast<QMenu *>(now) && !qobject_cast<QMenuBar *>(now))
            m_lastTextFocus = nullptr;
        scheduleUpdate();
    });
    // Activating a child updates the commands and may send the front back to the last enabled
    // child.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        scheduleUpdate();
        keepHoldingWindowInFront(sub);
    });

    // Short-cuts of the commands come before the focused text field's own keys.
    qApp->installEventFilter(this);

    // One update right away, so the commands start in the right state instead of waiting for the
    // first timer beat.
    FormCreate();
    MainActionListUpdate();
}

TKELDMainMDIForm::~TKELDMainMDIForm()
{
    // No focus change or filtered event may reach this object once its destruction has begun.
    qApp->removeEventFilter(this);
    disconnect(qApp, nullptr, this, nullptr);
    // Child windows go first, while everything they may call back into is still here.
    const auto children = m_mdiArea->subWindowList();
    for (QMdiSubWindow *sub : children)
        delete sub;
    // Watches on holders that are still alive are cut, so that their later destruction does not
    // call back into this window.
    for (const auto &c : std::as_const(m_holderWatch))
        disconnect(c);
    m_holderWatch.clear();
    m_holds.clear();
}

void TKELDMainMDIForm::FormCreate()
{
    setWindowTitle(QStringLiteral("Vellomar"));
    resize(1024, 720);
    // Prompter is given this window as its parent widget.
    Prompter::setParentWidget(this);
}

// ---- commands ----

void TKELDMainMDIForm::createCommands()
{
    // Builds one command. The object name is both the lookup key and the icon key. A hint fills
    // the tool tip and status tip only when it is not empty. A trigger always goes through
    // execute() with that name, and icons are kept out of menus.
    auto make = [this](const char *name, const QString &caption, const QString &hint,
                       const QString &shortcut, bool visible) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        if (!hint.isEmpty()) {
            a->setToolTip(hint);
            a->setStatusTip(hint);
        }
        if (!shortcut.isEmpty())
            a->setShortcut(QKeySequence(shortcut));
        a->setVisible(visible);
        a->setIcon(drawIcon(a->objectName()));
        a->setIconVisibleInMenu(false);
        const QString key = a->objectName();
        connect(a, &QAction::triggered, this, [this, key] { execute(key); });
        m_byName.insert(key, a);
        // Commands that appear in no menu need a widget of this window for their short-cuts.
        addAction(a);
        return a;
    };
    // Main commands take their caption and hint as UTF-8 and their shortcut text as Latin-1; the
    // visible flag hides the commands a row marks as hidden.
    for (const MainCommand &row : kMainCommands)
        m_mainActions.append(make(row.name, QString::fromUtf8(row.caption), QString::fromUtf8(row.hint),
                                  QString::fromLatin1(row.shortcut), row.visible));
    // Each values command shows only dots and remembers its category, which runDefault() hands to
    // the values list.
    for (const ValuesCommand &row : kValuesCommands) {
        QAction *a = make(row.name, QStringLiteral("..."), QString(), QString(), true);
        // A button showing the command takes its icon text, which Qt derives from the caption
        // without its dots: "..." would leave the button blank.
        a->setIconText(QStringLiteral("..."));
        m_valuesActions.append(a);
        m_valueCategories.insert(QLatin1String(row.name), QString::fromUtf8(row.category));
    }
    // The grid inversion command carries a tick, which setInvertGrids() keeps in step with
    // m_invertGrids.
    action(QStringLiteral("InvertSelectedGridRowAction"))->setCheckable(true);
}

// Returns nullptr for a name that no command has.
QAction *TKELDMainMDIForm::action(const QString &name) const { return m_byName.value(name); }

// An empty function removes the handler, so the command falls back to runDefault(). Naming an
// unknown command fails the assertion, in debug builds only.
void TKELDMainMDIForm::setCommandHandler(const QString &name, std::function<void()> handler)
{
    Q_ASSERT_X(m_byName.contains(name), "setCommandHandler", qPrintable(name));
    if (handler)
        m_handlers.insert(name, std::move(handler));
    else
        m_handlers.remove(name);
}

void TKELDMainMDIForm::execute(const QString &name)
{
    // Every trigger, shortcut and timer refresh comes through here, wrapped in runGuarded.
    runGuarded([&] { runCommand(name); });
}

void TKELDMainMDIForm::runCommand(const QString &name)
{
    // A copy: the handler may replace itself (or close this window) while it runs.
    if (const auto handler = m_handlers.value(name))
        handler();
    else
        runDefault(name);
}

// Built-in behaviour for commands with no handler; names not listed here, including ValuesList1
// itself, do nothing. Cut and Paste need a writable text target, while Copy works on read-only
// fields too.
void TKELDMainMDIForm::runDefault(const QString &name)
{
    if (name == QLatin1String("EditCut1")) {
        if (QWidget *w = textTarget(); w && !isReadOnlyText(w))
            cutText(w);
    } else if (name == QLatin1String("EditCopy1")) {
        if (QWidget *w = textTarget())
            copyText(w);
    } else if (name == QLatin1String("EditPaste1")) {
        if (QWidget *w = textTarget(); w && !isReadOnlyText(w))
            pasteText(w);
    } else if (name == QLatin1String("WindowCascade1")) {
        m_mdiArea->cascadeSubWindows();
    } else if (name == QLatin1String("WindowTileHorizontal1")) {
        tileChildren(Qt::Horizontal);
    } else if (name == QLatin1String("WindowTileVertical1")) {
        tileChildren(Qt::Vertical);
    } else if (name == QLatin1String("WindowArrange1")) {
        arrangeIcons();
    } else if (name == QLatin1String("Close1")) {
        close();
    } else if (name == QLatin1String("InvertSelectedGridRowAction")) {
        // From a menu the item has ticked itself already; setInvertGrids() sets the tick anyway.
        setInvertGrids(!m_invertGrids);
    } else if (m_valueCategories.contains(name)) {
        // A values command first runs ValuesList1. Then, when ValuesListForm exists and
        // locateValueCategory is set, it passes the command's category to it.
        runCommand(QStringLiteral("ValuesList1"));
        if (ValuesListForm && locateValueCategory)
            locateValueCategory(ValuesListForm, m_valueCategories.value(name));
    }
}

// The tick is set on every call, so the menu item agrees with the state even when nothing changes;
// invertGridsChanged fires only on a real change. From the menu, the item ticks itself to true,
// runDefault() calls setInvertGrids(true), m_invertGrids goes from false to true, and the signal
// fires once.
void TKELDMainMDIForm::setInvertGrids(bool invert)
{
    QAction *a = action(QStringLiteral("InvertSelectedGridRowAction"));
    a->setChecked(invert);
    if (m_invertGrids == invert)
        return;
    m_invertGrids = invert;
    emit invertGridsChanged(invert);
}

// ---- command state ----

void TKELDMainMDIForm::scheduleUpdate()
{
    if (m_idleUpdate && !m_idleUpdate->isActive())
        m_idleUpdate->start();
}

// Recomputes the rule-driven commands. With isReadOnly set and returning true, the add commands
// are hidden. The add and zoom commands are enabled only while CallsActionsForm points at a live
// window, and the edit commands follow the text target. Other commands are not touched here.
void TKELDMainMDIForm::MainActionListUpdate()
{
    const bool archive = isReadOnly && isReadOnly();
    action(QStringLiteral("CallsAddNew"))->setVisible(!archive);
    action(QStringLiteral("ActionsAddNew"))->setVisible(!archive);
    const bool browserOpen = !CallsActionsForm.isNull();
    for (const char *name : kBrowserCommands)
        applyEnabled(action(QLatin1String(name)), browserOpen);
    updateEditCommands();
}

// A hold always wins: the rule can enable only a command that nothing holds disabled.
void TKELDMainMDIForm::applyEnabled(QAction *command, bool byRule)
{
    command->setEnabled(byRule && !isHeldDisabled(command));
}

// A read-only field with selected text gives Copy on and Cut and Paste off. A writable field with
// no selection gives Paste only. The clipboard contents are not consulted.
void TKELDMainMDIForm::updateEditCommands()
{
    QWidget *w = textTarget();
    const bool editable = w && !isReadOnlyText(w);
    const bool selected = w && hasSelection(w);
    applyEnabled(action(QStringLiteral("EditCut1")), editable && selected);
    applyEnabled(action(QStringLiteral("EditCopy1")), selected);
    applyEnabled(action(QStringLiteral("EditPaste1")), editable);
}

// Returns the field the edit commands act on. That is the focused text control of this window;
// failing that, the remembered one while a menu or nothing has the focus; otherwise none, as when
// a button or another window has the focus.
QWidget *TKELDMainMDIForm::textTarget() const
{
    QWidget *focus = QApplication::focusWidget();
    if (QWidget *text = textControlOf(focus); text && text->window() == this)
        return text;
    // While a menu of this window is open it holds the focus; the edit commands mean the text
    // field that had it before.
    if (!focus || qobject_cast<QMenu *>(focus) || qobject_cast<QMenuBar *>(focus))
        return m_lastTextFocus;
    return nullptr;
}

// Disables the command for as long as the holder keeps a hold. Several holders can hold one
// command, and it comes back only when the last one lets go; holding twice with the same holder
// counts once. Each holder gets a single destroyed watch, however many commands it holds.
void TKELDMainMDIForm::holdDisabled(QAction *command, QObject *holder)
{
    Q_ASSERT(command && holder);
    QList<QObject *> &holders = m_holds[command];
    if (!holders.contains(holder))
        holders.append(holder);
    if (!m_holderWatch.contains(holder)) {
        // A window that goes away without lifting its holds lifts them by going.
        m_holderWatch.insert(holder, connect(holder, &QObject::destroyed, this, [this, holder] {
            m_holderWatch.remove(holder);
            // Drops the holder from every command. A command left with no holder is enabled, and
            // then the update below reapplies the rules, which may disable it again.
            for (auto it = m_holds.begin(); it != m_holds.end();) {
                if (it->removeAll(holder) && it->isEmpty()) {
                    QAction *freed = it.key();
                    it = m_holds.erase(it);
                    freed->setEnabled(true);
                } else {
                    ++it;
                }
            }
            MainActionListUpdate();
        }));
    }
    command->setEnabled(false);
}

void TKELDMainMDIForm::releaseDisabled(QAction *command, QObject *holder)
{
    auto it = m_holds.find(command);
    // A holder that does not hold this command changes nothing.
    if (it == m_holds.end() || !it->removeAll(holder))
        return;
    if (it->isEmpty()) {
        m_holds.erase(it);
        command->setEnabled(true);   // the rule below may take it back
    }
    // The destroyed watch stays while the holder still holds any other command. A holder of A and
    // B keeps its watch after releasing A and loses it after releasing B.
    bool stillHolding = false;
    for (const auto &holders : std::as_const(m_holds))
        stillHolding = stillHolding || holders.contains(holder);
    if (!stillHolding)
        disconnect(m_holderWatch.take(holder));
    MainActionListUpdate();
}

bool TKELDMainMDIForm::isHeldDisabled(QAction *command) const
{
    return m_holds.contains(command);
}

// ---- short-cuts before text fields ----

bool TKELDMainMDIForm::claimsShortcut(const QKeyCombination &key) const
{
    // Only enabled, visible main and values commands claim a key, and only when their whole
    // shortcut equals the single pressed combination. A shortcut of two or more chords therefore
    // never matches here.
    const QKeySequence pressed(key);
    for (const QList<QAction *> *list : {&m_mainActions, &m_valuesActions})
        for (QAction *a : *list)
            if (a->isEnabled() && a->isVisible() && a->shortcut() == pressed)
                return true;
    return false;
}

bool TKELDMainMDIForm::eventFilter(QObject *watched, QEvent *event)
{
    // A text field accepts the short-cut override for keys it uses itself (Ctrl+A, Ctrl+Z...);
    // refusing it here lets the command's short-cut run instead.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        // Applies only to widgets of this window, and never while a modal dialog is up, so dialogs
        // keep their own keys. Returning true keeps the override from the widget, and the ignored
        // event leaves the key to the shortcut system.
        if (w->window() == this && !QApplication::activeModalWidget()
            && claimsShortcut(static_cast<QKeyEvent *>(event)->keyCombination())) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- menus and tool bar ----

void TKELDMainMDIForm::createMenus()
{
    // Menus reuse the command objects, so hiding or disabling a command changes its menu item and
    // its tool bar button alike.
    auto a = [this](const char *name) { return action(QLatin1String(name)); };
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->addActions({a("ViewArchiveAction"), a("ReOpenMainDBAction"), a("Close1")});

    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->addActions({a("EditCut1"), a("EditCopy1"), a("EditPaste1")});

    QMenu *tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->addActions({a("Find1"), a("SearchAllCalls")});
    tools->addSeparator();
    QMenu *options = tools->addMenu(QStringLiteral("Options..."));
    options->addActions({a("InvertSelectedGridRowAction"), a("ChangePasswordAction"), a("ValuesList1"),
                         a("UrgencyFormOpen"), a("OptionsSetup"), a("UsersGroupsAction")});

    QMenu *forms = bar->addMenu(QStringLiteral("Forms"));
    forms->addActions({a("CallsActions1"), a("OrgsPeople1"), a("People1")});

    QMenu *reports = bar->addMenu(QStringLiteral("Reports"));
    reports->addAction(a("ListReports"));

    m_windowMenu = bar->addMenu(QStringLiteral("&Window"));
    m_windowMenu->addActions({a("WindowTileHorizontal1"), a("WindowTileVertical1"), a("WindowCascade1")});
    // The menu names Arrange "Arrange Icons"; an item of its own runs the command and mirrors it.
    QAction *arrange = a("WindowArrange1");
    auto *arrangeItem = m_windowMenu->addAction(QStringLiteral("&Arrange Icons"));
    arrangeItem->setObjectName(QStringLiteral("WindowArrange1Item"));
    connect(arrangeItem, &QAction::triggered, arrange, &QAction::trigger);
    // The menu's own Arrange item follows the command's enabled and visible state each time the
    // command changes.
    connect(arrange, &QAction::changed, arrangeItem, [arrange, arrangeItem] {
        arrangeItem->setEnabled(arrange->isEnabled());
        arrangeItem->setVisible(arrange->isVisible());
    });
    // The window list is rebuilt each time the menu opens and each time a child is activated, so
    // the numbers and the tick match the area.
    connect(m_windowMenu, &QMenu::aboutToShow, this, [this] { runGuarded([this] { rebuildWindowMenu(); }); });
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] { rebuildWindowMenu(); });

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->addActions({a("QuickHelp"), a("HelpContents1")});
    help->addSeparator();
    help->addAction(a("About1"));
}

// Replaces the window list at the end of the Window menu. Old items are deleted later because a
// rebuild can run inside an old item's own trigger: the item activates a child, and that
// activation rebuilds the menu.
void TKELDMainMDIForm::rebuildWindowMenu()
{
    for (QAction *item : std::as_const(m_windowListActions)) {
        m_windowMenu->removeAction(item);
        item->deleteLater();
    }
    m_windowListActions.clear();

    const auto children = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    QMdiSubWindow *current = m_mdiArea->currentSubWindow();
    int number = 0;
    for (QMdiSubWindow *sub : children) {
        // Frames without a widget, and hidden frames that are not minimised, are left out.
        if (!sub->widget() || (!sub->isVisible() && !sub->isMinimized()))
            continue;
        if (number == 0)
            m_windowListActions.append(m_windowMenu->addSeparator());
        ++number;
        QString title = sub->windowTitle();
        // Ampersands in titles are doubled so they show as text, and only windows 1 to 9 get a
        // digit mnemonic. The third window, titled Calls & Actions, becomes &3 Calls && Actions
        // and shows as 3 Calls & Actions with the 3 underlined.
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        const QString text = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(title)
                                         : QStringLiteral("%1 %2").arg(number).arg(title);
        QAction *item = m_windowMenu->addAction(text);
        // Only the active window carries a tick; an unticked check box beside the others
        // would read as an option.
        item->setCheckable(sub == current);
        item->setChecked(sub == current);
        // A guarded pointer, so choosing the item after its window has closed does nothing.
        QPointer<QMdiSubWindow> target = sub;
        connect(item, &QAction::triggered, this, [this, target] {
            runGuarded([&] {
                if (target)
                    activateChild(target->widget() ? target->widget() : target.data());
            });
        });
        m_windowListActions.append(item);
    }
}

void TKELDMainMDIForm::createToolBar()
{
    m_toolBar = new QToolBar(QStringLiteral("ToolBar1"), this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(kIconSize, kIconSize));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(Qt::TopToolBarArea, m_toolBar);

    // Icon-only buttons get the command's hint as their accessible name, since they show no text.
    auto add = [this](const char *name) {
        QAction *a = action(QLatin1String(name));
        m_toolBar->addAction(a);
        if (QWidget *button = m_toolBar->widgetForAction(a))
            button->setAccessibleName(a->toolTip());
    };
    add("EditCut1");
    add("EditCopy1");
    add("EditPaste1");
    m_toolBar->addSeparator();
    add("CallsActions1");
    add("OrgsPeople1");
    add("People1");
    add("LiveCallsByUser");
    add("ListReports");
    m_toolBar->addSeparator();
    add("Find1");
    add("SearchAllCalls");
    m_toolBar->addSeparator();
    add("QuickHelp");
    add("HelpContents1");
    // About and Close sit at the right-hand end, 6 pixels from the edge, whatever the width.
    auto *spacer = new QWidget(m_toolBar);
    spacer->setObjectName(QStringLiteral("ToolBarSpacer"));
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);
    add("About1");
    add("Close1");
    // The tool bar's own padding and item spacing count towards the 6 pixels.
    const int padding = m_toolBar->layout()->contentsMargins().right() + m_toolBar->layout()->spacing();
    auto *margin = new QWidget(m_toolBar);
    margin->setObjectName(QStringLiteral("ToolBarRightMargin"));
    // A right margin of 2 and a spacing of 3, for instance, leave a 1-pixel margin widget; padding
    // of 6 or more gives it width 0.
    margin->setFixedWidth(std::max(0, 6 - padding));
    m_toolBar->addWidget(margin);
}

// ---- child windows ----

QMdiSubWindow *TKELDMainMDIForm::addChild(QWidget *window)
{
    // Puts the window into the MDI area in its own frame, shows it as the active child and
    // schedules a command update. Both the window and its frame are deleted when closed, and the
    // frame takes the window's icon, or this window's when it has none.
    Q_ASSERT(window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = m_mdiArea->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A window that closes itself (its own Close or Done button) takes its frame with it; the
    // frame would otherwise stay behind, empty.
    connect(window, &QObject::destroyed, this, [this, frame = QPointer<QMdiSubWindow>(sub)] {
        // The check waits for the event loop, and then deletes only a frame that still exists and
        // still has no widget.
        QTimer::singleShot(0, this, [frame] {
            if (frame && !frame->widget())
                delete frame.data();
        });
    });
    sub->setWindowIcon(window->windowIcon().isNull() ? windowIcon() : window->windowIcon());
    sub->show();
    m_mdiArea->setActiveSubWindow(sub);
    scheduleUpdate();
    return sub;
}

void TKELDMainMDIForm::keepHoldingWindowInFront(QMdiSubWindow *activated)
{
    // Remembers the last child activated while enabled; when a disabled child is activated
    // instead, it queues reactivating the remembered one.
    if (!activated || !activated->widget())
        return;
    if (activated->widget()->isEnabled()) {
        m_lastEnabledChild = activated;
        return;
    }
    // A child another window has disabled (the browser while an editor adds a record) takes no
    // input: a click on it gives the front back to the window that was there, so that what the
    // user types next goes where it can be typed.
    QPointer<QMdiSubWindow> back = m_lastEnabledChild;
    if (!back || back == activated)
        return;
    // Runs after the current activation has been handled. The remembered window is checked again,
    // since it may have closed or been disabled in the meantime.
    QTimer::singleShot(0, this, [this, back] {
        if (back && back->widget() && back->widget()->isEnabled())
            activateChild(back->widget());
    });
}

void TKELDMainMDIForm::activateChild(QWidget *window)
{
    // Brings a window forward, either by restoring and activating its frame or by showing and
    // activating a window outside the area. It then gives the focus back to the control that had
    // it last or, failing that, to the first one Tab would reach.
    if (!window)
        return;
    if (QMdiSubWindow *sub = frameOf(window)) {
        if (sub->isMinimized())
            sub->showNormal();
        m_mdiArea->setActiveSubWindow(sub);
        sub->raise();
    } else {
        window->show();
        window->raise();
        window->activateWindow();
    }
    if (window->focusWidget()) {
        window->focusWidget()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A window never focused yet: its first control that takes the Tab key.
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (window->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(window)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

QWidget *TKELDMainMDIForm::showSingleInstance(QPointer<QWidget> &ref,
                                              const std::function<QWidget *()> &create)
{
    // Opens the one window that ref tracks, and only brings a live one forward. Otherwise create()
    // builds it; a null result returns nullptr and leaves ref empty. A window that create()
    // already framed is only activated. As a QPointer, ref empties itself when the window is
    // destroyed, so the next call creates a fresh one.
    if (ref) {
        activateChild(ref);
        return ref;
    }
    QWidget *window = create();
    if (!window)
        return nullptr;
    ref = window;
    if (frameOf(window))
        activateChild(window);
    else
        addChild(window);
    return window;
}

void TKELDMainMDIForm::ReleaseChildWindows()
{
    // Closes every child window. Each is hidden at once, and its frame (or the window itself,
    // outside the area) is deleted on the next event loop pass. The named references are cleared
    // in the order listed, whether or not their window was still open.
    auto release = [](QWidget *window) {
        QWidget *outer = frameOf(window);
        if (!outer)
            outer = window;
        outer->hide();
        outer->deleteLater();
    };
    QPointer<QWidget> *const ordered[] = {&CallForm, &ActionsForm, &CallsActionsForm, &PeopleForm,
                                          &OrgForm, &LiveCallsByUserForm, &SearchAllCallsForm,
                                          &ReportsListForm, &FindForm, &UrgencyForm,
                                          &ValuesListForm, &OptionsForm};
    for (QPointer<QWidget> *ref : ordered) {
        if (*ref)
            release(*ref);
        ref->clear();
    }
    // Windows nobody refers to any more (older Live Calls By Owner windows) go as well: their
    // datasets belong to the connection that is about to close.
    const auto children = m_mdiArea->subWindowList();
    for (QMdiSubWindow *sub : children)
        release(sub);
    scheduleUpdate();
}

void TKELDMainMDIForm::tileChildren(Qt::Orientation orientation)
{
    QList<QMdiSubWindow *> open;
    bool anyMinimised = false;
    // Activation history lists the most recently active frame last, so walking it backwards puts
    // the active window in the first tile.
    const auto children = m_mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {   // the active one first
        if ((*it)->isMinimized())
            anyMinimised = true;
        else if ((*it)->isVisible())
            open.append(*it);
    }
    if (open.isEmpty())
        return;
    QRect area = m_mdiArea->viewport()->rect();
    if (anyMinimised)   // leave the bottom row to the minimised windows
        area.setBottom(area.bottom() - children.first()->minimumSizeHint().height());
    const int n = int(open.size());
    // Integer division spreads the rounding: a height of 700 over 3 windows gives edges at 0, 233,
    // 466 and 700, so tiles 233, 233 and 234 high with no gap or overlap. Maximised windows are
    // restored first so the geometry takes effect.
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = open.at(i);
        if (sub->isMaximized())
            sub->showNormal();
        QRect r;
        if (orientation == Qt::Horizontal) {   // one above the other, full width
            const int top = area.top() + area.height() * i / n;
            const int bottom = area.top() + area.height() * (i + 1) / n;
            r = QRect(area.left(), top, area.width(), bottom - top);
        } else {                               // side by side, full height
            const int left = area.left() + area.width() * i / n;
            const int right = area.left() + area.width() * (i + 1) / n;
            r = QRect(left, area.top(), right - left, area.height());
        }
        sub->setGeometry(r);
    }
}

// Qt has no icon arrangement; the minimised windows are lined up along the bottom edge, left to
// right, in further rows upwards when one row is full.
void TKELDMainMDIForm::arrangeIcons()
{
    const QRect area = m_mdiArea->viewport()->rect();
    int x = area.left();
    // y starts one past the bottom, so each icon's bottom edge lands on the viewport's bottom row.
    int y = area.bottom() + 1;
    int rowHeight = 0;
    const auto children = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *sub : children) {
        if (!sub->isMinimized())
            continue;
        const QSize size = sub->size();
        // A row wraps only after its first icon, so an icon wider than the area still takes a row
        // of its own. With width 500 and icons 200 × 30, two fit at x 0 and x 200, and the third
        // starts a new row 30 higher.
        if (x > area.left() && x + size.width() > area.right() + 1) {
            x = area.left();
            y -= rowHeight;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, size.height());
        sub->move(x, y - size.height());
        x += size.width();
    }
}

// ---- refresh timer ----

void TKELDMainMDIForm::Timer1Timer()
{
    // The browser must be the window holding the focus: not behind a dialog, not disabled by an
    // editor that is adding a record.
    if (!CallsActionsForm || QApplication::activeModalWidget() || QApplication::activeWindow() != this)
        return;
    QMdiSubWindow *active = m_mdiArea->activeSubWindow();
    if (!active || active->widget() != CallsActionsForm || !CallsActionsForm->isEnabled())
        return;
    // Goes through execute(), so a RefreshAll handler does the work; with none set, runDefault()
    // has no case for it and nothing happens.
    execute(QStringLiteral("RefreshAll"));
}

// ---- settings and close ----

void TKELDMainMDIForm::ReadSettings() { AppSettings::ReadSettings(*this); }

// AppSettings reads and writes the settings with this whole window.
void TKELDMainMDIForm::WriteSettings() { AppSettings::WriteSettings(*this); }

// Closing the window writes its settings.
void TKELDMainMDIForm::FormClose() { WriteSettings(); }

void TKELDMainMDIForm::closeEvent(QCloseEvent *event)
{
    runGuarded([this] { FormClose(); });
    // The close is accepted in every case, whatever happens while the settings are written.
    event->accept();
}
