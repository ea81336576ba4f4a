#pragma once

#include "DBNavigator.h"

#include <functional>
#include <optional>

class QKeyEvent;
class QObject;
class QWidget;

// The record keys of the windows over one record at a time: Ctrl+< and Ctrl+> (the comma and
// full-stop keys) step back and on; with Shift they go to the first and the last record.
namespace RecordKeys {

// The navigator button a key stands for; nothing for any other key or other modifiers. With
// Shift held, some layouts report "<" and ">" themselves.
std::optional<DBNavigator::Button> moveButton(const QKeyEvent *key);

// Ctrl+F, the find key, with no other modifier.
bool isFindKey(const QKeyEvent *key);

// Esc with no modifier.
bool isCancelKey(const QKeyEvent *key);

// Esc belongs to an open drop-down list (it closes the list); anywhere else in a window over
// one record it cancels and closes the window, typed text or not.
bool escapeBelongsTo(QObject *watched);

// What a window over one record at a time does for its keys; a key without an action is left to
// the widget it was typed in.
struct Actions
{
    std::function<void()> cancel;                   // Esc, unless it belongs to the widget
    std::function<void()> find;                     // Ctrl+F
    std::function<void(DBNavigator::Button)> move;  // Ctrl+< and Ctrl+>, with or without Shift
};

// Runs the action that a key pressed in watched (the window or one of its widgets) stands for;
// true when there was one, whether or not it could do anything.
bool handle(QObject *watched, const QKeyEvent *key, const Actions &actions);

// What a window does with a key pressed in watched (the window or one of its widgets); true when
// it took the key, which then goes no further.
using Handler = std::function<bool(QObject *watched, QKeyEvent *key)>;

// Gives every key pressed in the window, or in any widget it holds by now, to the handler
// before the widget sees it. The window owns what this installs; install once its widgets are
// there.
void install(QWidget *window, Handler handler);
// The same for the window's actions.
void install(QWidget *window, const Actions &actions);

} // namespace RecordKeys
