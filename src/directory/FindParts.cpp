#include "FindParts.h"

#include "DataSource.h"
#include "Dataset.h"
#include "RunGuarded.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRect>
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
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                runGuarded(m_choose);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_choose;
};

} // namespace

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

ResultQuery makeResultQuery(Engine *engine, QObject *window)
{
    auto *query = new Dataset(engine, window);
    query->setObjectName(QStringLiteral("FindADOQuery"));
    query->setReadOnly(true);
    auto *source = new DataSource(query, window);
    source->setObjectName(QStringLiteral("FindDataSource"));
    return {query, source};
}

void replaceStatement(Dataset &results, const QString &jetSql)
{
    results.close();
    results.setSql(QString());
    results.clearParams();
    results.setSql(jetSql);
}

int currentResultKey(Dataset &results, const QString &keyField)
{
    const Field &key = results.field(keyField);     // no search yet: the result has no fields
    if (!results.isActive())
        results.first();    // cleared: the data layer refuses a closed result
    return results.isEmpty() ? 0 : key.asInteger();
}

QPushButton *guardedButton(QWidget *parent, const QString &caption, const QString &name,
                           const char *objectName, std::function<void()> click)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(objectName));
    b->setAccessibleName(name);
    QObject::connect(b, &QPushButton::clicked, b, [click] { runGuarded(click); });
    return b;
}

void centreOn(QWidget *window, const QRect &area)
{
    const QRect frame = window->frameGeometry();
    window->move(window->pos() + area.center() - frame.center());
}

void chooseFromGrid(QAbstractItemView *grid, std::function<void()> choose)
{
    new ChooseKeys(grid, choose);
    QObject::connect(grid, &QAbstractItemView::doubleClicked, grid,
                     [choose](const QModelIndex &index) {
                         if (index.isValid())
                             runGuarded(choose);
                     });
}

} // namespace FindParts
