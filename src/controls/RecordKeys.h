#pragma once

#include "DBNavigator.h"

#include <optional>

class QKeyEvent;
class QObject;

// The record keys of the windows over one record at a time: Ctrl+< and Ctrl+> (the comma and
// full-stop keys) step back and on; with Shift they go to the first and the last record.
namespace RecordKeys {

// The navigator button a key stands for; nothing for any other key or other modifiers. With
// Shift held, some layouts report "<" and ">" themselves.
std::optional<DBNavigator::Button> moveButton(const QKeyEvent *key);

// Ctrl+F, the find key, with no other modifier.
bool isFindKey(const QKeyEvent *key);

// Esc belongs to a text control while it holds typed text (it drops the text), and to an open
// drop-down list (it closes the list); otherwise the window may take it.
bool escapeBelongsTo(QObject *watched);

} // namespace RecordKeys
