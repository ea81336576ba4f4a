/*
 * Builds the recurring pieces of data-entry forms: caption labels tied to their controls, lookup
 * rows with an ellipsis button, field displays, drawn tool buttons, push buttons and read-only
 * list queries. Each builder creates widgets under the given parent and gives them an accessible
 * name derived from the visible caption. The row builders place their widgets in a grid at the
 * given row, starting at the given column. BusySaving disables the controls of a set of datasets
 * for its lifetime and enables them again, in reverse order, when it is destroyed.
 */
#include "FormParts.h"

#include "DBLookupCombo.h"
#include "DBText.h"
#include "DataSource.h"
#include "Dataset.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace FormParts {
namespace {

// Side of the drawn tool-bar icons in pixels; the drawings assume a 16 by 16 square.
constexpr int kIconSide = 16;

QToolButton *ellipsisButton(QWidget *parent, const QString &accessibleName)
{
    // Like the other buttons built here, it is reached with Tab but does not take focus on a
    // click.
    auto *b = new QToolButton(parent);
    b->setText(QStringLiteral("..."));
    b->setToolTip(accessibleName);
    b->setAccessibleName(accessibleName);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// A tool-bar picture drawn at the tool bar's size on a transparent ground.
QIcon drawnIcon(const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(kIconSide, kIconSide);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The caller draws on a painter already set up for antialiasing; the painter is ended before
    // the pixmap becomes an icon.
    draw(p);
    p.end();
    return QIcon(pixmap);
}

QIcon findIcon()
{
    return drawnIcon([](QPainter &p) {
        // A lens circle, with a thicker handle running from its lower right toward the corner.
        p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.8));
        p.setBrush(QColor(0xD8, 0xE8, 0xFF));
        p.drawEllipse(QRectF(2, 2, 8, 8));
        p.setPen(QPen(QColor(0x20, 0x20, 0x20), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    });
}

QIcon closeIcon()
{
    return drawnIcon([](QPainter &p) {
        // an open door with an arrow leaving it
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.4));
        p.setBrush(QColor(0xC8, 0x9C, 0x60));
        p.drawRect(QRectF(2, 2, 7, 12));
        p.setPen(QPen(QColor(0xB0, 0x00, 0x00), 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 8), QPointF(14, 8));
        p.drawLine(QPointF(11.5, 5.5), QPointF(14, 8));
        p.drawLine(QPointF(11.5, 10.5), QPointF(14, 8));
    });
}

QToolButton *toolButton(QWidget *parent, const char *objectName, const QIcon &icon,
                        const QString &hint, std::function<void()> click)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(objectName));
    b->setIcon(icon);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setFocusPolicy(Qt::TabFocus);
    // The button itself is the connection's context, so the click handler goes away with the
    // button.
    QObject::connect(b, &QToolButton::clicked, b, std::move(click));
    return b;
}

} // namespace

QString plainCaption(QString caption)
{
    // Strips mnemonic markers: each '&' not followed by another '&' is removed, then a doubled
    // '&&' becomes one. Example: "&Name:" becomes "Name:", then loses its colon and gives "Name".
    caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
    if (caption.endsWith(u':'))
        caption.chop(1);
    return caption.trimmed();
}

void describeByValue(DBText *display)
{
    // The display follows its field first (connected when it was made), then says so.
    const auto describe = [display] { display->setAccessibleDescription(display->text()); };
    QObject::connect(&display->link(), &FieldDataLink::dataChange, display, describe);
    // The first description is set at once, before any change arrives.
    describe();
}

QLabel *captionFor(QWidget *control, const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    // The buddy lets the label's mnemonic move focus to the control, and the control's accessible
    // name is the caption without markers or a colon.
    label->setBuddy(control);
    control->setAccessibleName(plainCaption(caption));
    return label;
}

ChooserRow addChooserRow(QGridLayout *grid, int row, int column, QWidget *parent,
                         const ChooserBinding &binding)
{
    ChooserRow r;
    r.chooser = new DBLookupCombo(parent);
    r.chooser->setListSource(binding.list);
    r.chooser->setKeyField(binding.keyField);
    r.chooser->setListField(binding.listField);
    r.chooser->setDataSource(binding.source);
    r.chooser->setDataField(binding.field);
    // Wide enough for about 18 characters of content.
    r.chooser->setMinimumContentsLength(18);
    r.label = captionFor(r.chooser, binding.caption, parent);
    r.button = ellipsisButton(parent, binding.buttonName);
    // Label, chooser and button take three consecutive grid columns, starting at column.
    grid->addWidget(r.label, row, column);
    grid->addWidget(r.chooser, row, column + 1);
    grid->addWidget(r.button, row, column + 2);
    return r;
}

ChooserRow addValuesChooserRow(QGridLayout *grid, int row, int column, QWidget *parent,
                               const ChooserBinding &binding, QAction *command,
                               const QString &name)
{
    // The button's click comes from the command through bindCommand, not from a connection made
    // here.
    const ChooserRow r = addChooserRow(grid, row, column, parent, binding);
    r.chooser->setObjectName(name + QLatin1String("DBLookupCombo"));
    r.button->setObjectName(name + QLatin1String("ValuesButton"));
    bindCommand(r.button, command, binding.buttonName);
    return r;
}

DBText *addDisplayRow(QGridLayout *grid, int row, int column, QWidget *parent,
                      const QString &caption, DataSource *source, const QString &field)
{
    auto *display = new DBText(parent);
    display->setDataSource(source);
    display->setDataField(field);
    display->setFrameShape(QFrame::StyledPanel);
    display->setMinimumWidth(120);
    display->setEnabled(false);
    // Keeps the display's accessible description equal to its shown text.
    describeByValue(display);
    QLabel *label = captionFor(display, caption, parent);
    grid->addWidget(label, row, column);
    grid->addWidget(display, row, column + 1);
    return display;
}

void bindCommand(QToolButton *button, QAction *command, const QString &accessibleName)
{
    // Without a command, the button keeps its own text and gets no action.
    if (command)
        button->setDefaultAction(command);
    // Shows text only, even when the command carries an icon.
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The command's own text is "..."; the name says what the button opens.
    button->setAccessibleName(accessibleName);
}

QToolButton *findToolButton(QWidget *parent, std::function<void()> click)
{
    // The hint only names the shortcut; no shortcut is bound here.
    return toolButton(parent, "FindButton", findIcon(),
                      QCoreApplication::translate("FormParts", "Ctrl-F"), std::move(click));
}

QToolButton *closeToolButton(QWidget *parent, std::function<void()> click)
{
    return toolButton(parent, "CloseToolButton", closeIcon(),
                      QCoreApplication::translate("FormParts", "Close"), std::move(click));
}

QLabel *titleLabel(const QString &text, QWidget *parent)
{
    auto *title = new QLabel(text, parent);
    QFont f = title->font();
    f.setBold(true);
    // Bold, at 1.3 times the inherited size: a 9-point font becomes 11.7 points.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);
    return title;
}

QPushButton *pushButton(QWidget *parent, const QString &caption, const char *objectName,
                        std::function<void()> click)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(objectName));
    // The accessible name drops the mnemonic marker and any trailing colon from the caption.
    b->setAccessibleName(plainCaption(caption));
    QObject::connect(b, &QPushButton::clicked, b, std::move(click));
    return b;
}

ListQuery makeListQuery(Engine *engine, QObject *owner, const char *queryName,
                        const char *sourceName, const QString &sql)
{
    auto *query = new Dataset(engine, owner);
    query->setObjectName(QLatin1String(queryName));
    // With an empty sql, the query's SQL is left as the constructor set it.
    if (!sql.isEmpty())
        query->setSql(sql);
    // Every query built here is read-only.
    query->setReadOnly(true);
    auto *source = new DataSource(query, owner);
    source->setObjectName(QLatin1String(sourceName));
    // Returned together: the query and the data source bound to it.
    return {query, source};
}

QString userFieldLabelSql(const QString &category)
{
    return QStringLiteral(
               "SELECT tblValuesList.Description, tblValueCategory.ValueCategory, "
               "tblValueCategory.ValueCategoryID, tblValuesList.Sequence\n"
               "FROM tblValueCategory INNER JOIN tblValuesList ON "
               "tblValueCategory.ValueCategoryID = tblValuesList.ValueCategoryID\n"
               "WHERE (((tblValueCategory.ValueCategory)=\"%1\"))\n"
               "ORDER BY tblValuesList.Sequence;")
        .arg(category);
}

BusySaving::BusySaving(std::initializer_list<Dataset *> datasets)
{
    // Each dataset's controls are disabled in list order; every entry must be non-null, since each
    // one is dereferenced.
    for (Dataset *d : datasets) {
        d->disableControls();
        m_datasets << d;
    }
}

BusySaving::~BusySaving()
{
    // Resuming makes the bound controls read their rows again, which may fail as the save did
    // (a connection gone). Nothing may leave a destructor: every dataset is resumed, and a
    // failure here is only logged, the error already on its way (or the next command) being
    // the one the user is shown.
    for (auto it = m_datasets.crbegin(); it != m_datasets.crend(); ++it) {
        // The loop walks the list backwards, the reverse of the order in which the constructor
        // disabled the datasets.
        try {
            (*it)->enableControls();
        } catch (const std::exception &e) {
            qWarning("Resuming the controls of %s failed: %s",
                     qPrintable((*it)->objectName()), e.what());
        } catch (...) {
            qWarning("Resuming the controls of %s failed", qPrintable((*it)->objectName()));
        }
    }
}

void hideAsStars(QLineEdit *edit)
{
    edit->setEchoMode(QLineEdit::Password);
    // Password echo mode hides the text, and the style sheet property sets the character drawn for
    // each hidden character.
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

} // namespace FormParts
