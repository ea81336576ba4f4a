#pragma once

class QWidget;

// Every data control (DBEdit, DBMemo, DBLookupCombo, DBCheck, TDBDateTimePanel, the grids and
// the navigator) reports a failure of the data layer on its error(message) signal.
namespace ControlErrors {

// Shows the failures of every data control in the window, however deeply placed, as an error
// message through the Prompter, for as long as the window lives. Called once, when the window
// has all its controls.
void showThroughPrompter(QWidget *window);

} // namespace ControlErrors
