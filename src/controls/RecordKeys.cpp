/*
 * Turns key presses into a record window's cancel, find and move actions. install attaches a
 * KeyFilter owned by the window, which passes each key press on a widget to the handler. handle
 * tries Esc first, then Ctrl+F, then the move keys; the first match runs and takes the key.
 */
#include "RecordKeys.h"

#include "DataSource.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QWidget>

namespace RecordKeys {
namespace {

Qt::KeyboardModifiers modifiersOf(const QKeyEvent *key)
{
    // Keypad keys carry KeypadModifier; masking it off lets a keypad key pass the same modifier
    // tests as the main keys.
    return key->modifiers() & ~Qt::KeypadModifier;
}

// Watches the key presses of a window and its widgets for the window's handler.
class KeyFilter : public QObject
{
public:
    KeyFilter(QWidget *window, Handler handler) : QObject(window), m_handler(std::move(handler))
    {
        window->installEventFilter(this);
        // Only widgets that exist at this point are watched; children added later get no filter.
        for (QWidget *w : window->findChildren<QWidget *>())
            w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A key the handler takes stops here; every other event goes on to its target.
        return event->type() == QEvent::KeyPress && watched->isWidgetType() &&
               m_handler(watched, static_cast<QKeyEvent *>(event));
    }

private:
    Handler m_handler;
};

} // namespace

std::optional<DBNavigator::Button> moveButton(const QKeyEvent *key)
{
    const Qt::KeyboardModifiers mods = modifiersOf(key);
    // Only Ctrl or Ctrl+Shift qualifies; any added Alt or Meta, or a missing Ctrl, gives no
    // button.
    const bool shift = mods == (Qt::ControlModifier | Qt::ShiftModifier);
    if (mods != Qt::ControlModifier && !shift)
        return std::nullopt;
    switch (key->key()) {
    case Qt::Key_Comma: return shift ? DBNavigator::First : DBNavigator::Prior;
    // Layouts that report the shifted character send Key_Less or Key_Greater, so these mean first
    // or last whether or not Shift was seen as a modifier.
    case Qt::Key_Less: return DBNavigator::First;
    case Qt::Key_Period: return shift ? DBNavigator::Last : DBNavigator::Next;
    case Qt::Key_Greater: return DBNavigator::Last;
    default: return std::nullopt;
    }
}

bool isFindKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_F && modifiersOf(key) == Qt::ControlModifier;
}

bool isCancelKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Escape && modifiersOf(key) == Qt::NoModifier;
}

bool escapeBelongsTo(QObject *watched)
{
    if (auto *combo = qobject_cast<QComboBox *>(watched))
        return combo->view() && combo->view()->isVisible();
    return false;
}

bool handle(QObject *watched, const QKeyEvent *key, const Actions &actions)
{
    if (actions.cancel && isCancelKey(key)) {
        // Returning false lets the open drop-down list receive Esc and close itself.
        if (escapeBelongsTo(watched))
            return false;
        actions.cancel();
        return true;
    }
    if (actions.find && isFindKey(key)) {
        actions.find();
        return true;
    }
    const auto button = actions.move ? moveButton(key) : std::nullopt;
    if (!button)
        return false;
    actions.move(*button);
    return true;
}

void install(QWidget *window, Handler handler)
{
    new KeyFilter(window, std::move(handler));
}

void install(QWidget *window, const Actions &actions)
{
    install(window, [actions](QObject *watched, QKeyEvent *key) {
        return handle(watched, key, actions);
    });
}

} // namespace RecordKeys
