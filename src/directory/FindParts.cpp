/*
 * Builds the pieces that both find windows put together: the result query and its data source, the
 * result grid with its Enter and double-click choice, the buttons, the layout of grid and buttons
 * with its tab order, and the centring on first show. Each search resets the result query through
 * replaceStatement before the window opens it, and a choice later reads the key of its current row
 * through currentResultKey. Each button click and each choice from the grid goes through
 * runGuarded.
 */
#include "FindParts.h"

#include "ControlColors.h"
#include "DBGrid.h"
#include "DataSource.h"
#include "Dataset.h"
#include "FormParts.h"
#include "RunGuarded.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRect>
#include <QVBoxLayout>
#include <QWidget>

namespace FindParts {

namespace {

// Takes Enter from the grid before the window's default button sees it.
class ChooseKeys : public QObject
{
public:
    ChooseKeys(QAbstractItemView *grid, std::function<void()> choose)
        : QObject(grid), m_choose(std::move(choose))
    {
        grid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // The keypad Enter arrives with Qt::KeypadModifier set, so that flag is masked off;
            // Shift+Enter, Ctrl+Enter and the like pass on untouched.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                runGuarded(m_choose);
                // Consuming the key keeps it from the dialog, whose default button would otherwise
                // run a new search instead of the choice.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_choose;
};

} // namespace

ResultQuery makeResultQuery(Engine *engine, QObject *window)
{
    const auto results =
        FormParts::makeListQuery(engine, window, "FindADOQuery", "FindDataSource");
    return {results.query, results.source};
}

void replaceStatement(Dataset &results, const QString &jetSql)
{
    results.close();
    results.setSql(QString());
    // The parameters are cleared while no statement is set, so the new statement starts with only
    // the parameters of its own markers and none from the previous search.
    results.clearParams();
    results.setSql(jetSql);
}

int currentResultKey(Dataset &results, const QString &keyField)
{
    const Field &key = results.field(keyField);     // no search yet: the result has no fields
    if (!results.isActive())
        results.first();    // cleared: the data layer refuses a closed result
    // Both windows treat 0 as nothing to locate.
    return results.isEmpty() ? 0 : key.asInteger();
}

QPushButton *guardedButton(QWidget *parent, const QString &caption, const char *objectName,
                           std::function<void()> click)
{
    return FormParts::pushButton(parent, caption, objectName,
                                 [click = std::move(click)] { runGuarded(click); });
}

QPushButton *subSelectButton(QWidget *parent, std::function<void()> click)
{
    QPushButton *b = guardedButton(parent, QCoreApplication::translate("FindParts", "&Sub Select"),
                                   "SubSelectButton", std::move(click));
    // As the default button it takes Enter pressed in the text box; in the grid, ChooseKeys takes
    // Enter first.
    b->setDefault(true);
    return b;
}

void setUpResultGrid(DBGrid *grid, DataSource *results, const QString &description,
                     std::function<void()> choose)
{
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setReadOnly(true);
    grid->setAccessibleName(QCoreApplication::translate("FindParts", "Search results"));
    grid->setAccessibleDescription(description);
    grid->setDataSource(results);
    ControlColors::applyEditable(grid, true);
    chooseFromGrid(grid, std::move(choose));
}

QHBoxLayout *gridWithButtons(QWidget *edit, QWidget *grid,
                             std::initializer_list<QPushButton *> buttons)
{
    auto *column = new QVBoxLayout;
    QWidget *previous = grid;
    // Tab goes to the edit, then the grid, then the buttons in the order given.
    QWidget::setTabOrder(edit, grid);
    for (QPushButton *b : buttons) {
        column->addWidget(b);
        QWidget::setTabOrder(previous, b);
        previous = b;
    }
    // The stretch keeps the buttons at the top of the column, and the grid's stretch factor of 1
    // gives it all the extra width.
    column->addStretch(1);
    auto *body = new QHBoxLayout;
    body->addWidget(grid, 1);
    body->addLayout(column);
    return body;
}

void centreOn(QWidget *window, const QRect &area)
{
    const QRect frame = window->frameGeometry();
    // Shifts the window by the distance between the two centres; e.g. with an area centre of (960,
    // 540) and a frame centre of (200, 150), a window at (0, 0) moves to (760, 390).
    window->move(window->pos() + area.center() - frame.center());
}

void chooseFromGrid(QAbstractItemView *grid, std::function<void()> choose)
{
    new ChooseKeys(grid, choose);
    QObject::connect(grid, &QAbstractItemView::doubleClicked, grid,
                     [choose](const QModelIndex &index) {
                         // Only a double click on an item runs the choice.
                         if (index.isValid())
                             runGuarded(choose);
                     });
}

} // namespace FindParts
