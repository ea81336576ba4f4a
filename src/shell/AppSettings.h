#pragma once

#include <QString>
#include <memory>

class QSettings;
class QWidget;
class TKELDMainMDIForm;

// The per-user settings: QSettings("KELD", "Vellomar"), or an INI file that tests choose.
//
//   "DataSource", "SystemDb"   text, read only (an installer writes them)
//   "Top", "Left", "Width", "Height"   32-bit integers: the main window's inside (geometry(),
//                              without the frame the window manager adds), as written at close
//                              and restored at start, so a start puts the window where the
//                              last close found it
//   "InvertGrids"              0 or 1
//
// Reading goes in exactly that order and stops silently at the first value that is missing or
// of the wrong type (a missing text counts as empty): what was applied before stays, the rest
// keeps its default. So a store without "Top" leaves the bounds and InvertGrids alone, even when
// the later values are there. Bounds that would put the title bar off every screen are brought
// back onto the screen.
namespace AppSettings {

// The store in use. With a file set (tests), that INI file; otherwise the user's own store.
std::unique_ptr<QSettings> open();
// Points every later open() at an INI file; an empty path means the user's store again.
void setStoreFile(const QString &iniPath);

// Reads the values into the main window (its Session, bounds and InvertGrids).
void ReadSettings(TKELDMainMDIForm &form);
// Moves a window whose title bar would start off every screen onto the screen it is most on
// (or the primary one), keeping its size.
void keepTitleBarOnScreen(QWidget &window);
// Writes Top, Left, Width, Height and InvertGrids; throws std::runtime_error naming the store
// when it cannot be written.
void WriteSettings(const TKELDMainMDIForm &form);

} // namespace AppSettings
