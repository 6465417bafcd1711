// The ends of a run that do not come from "Beenden": the desktop session
// ending (the session manager asks the program to save first) and a
// signal that ends the program (SIGTERM, SIGHUP). Nothing the user typed
// is lost: the settings are written as at every end, and an order with
// unsaved changes that nobody could be asked about is kept in the recovery
// order file, which the next start offers to restore.
#pragma once

#include <string>

#include "app/shutdown.h"
#include "app/state.h"
#include "screen/ui.h"

namespace quendrik {

// The recovery order file is DataFolder + UserName + this: an order file
// like any other.
inline constexpr const char* kRecoveryFileSuffix = "-Wiederherstellung.lst";
inline constexpr const char* kRecoveryQuestion =
    "Die Bestellung der letzten Sitzung wurde nicht gespeichert.\nWiederherstellen?";

// DataFolder + UserName + "-Wiederherstellung.lst".
std::string RecoveryFilePath(const AppState& state);

// Whether the order holds lines that no file has: OrderChanged with at
// least one line.
bool OrderHasUnsavedChanges(const OrderState& order);

// Keeps an order with unsaved changes in the recovery file, written whole
// or not at all, and remembers it (state.recoveryFile) so that it goes
// once the order is saved or discarded. The order itself is not changed.
// True when there was nothing to keep or the file was written.
bool KeepUnsavedOrder(AppState& state);

// The program is ended by a signal: the unsaved order is kept
// (KeepUnsavedOrder), then the shutdown sequence writes contacts and
// settings. Nobody is asked; `ui` must not wait for the user (its boxes
// are not answered). Returns whether the INI file was written.
bool EndOnSignal(AppState& state, UserInterface& ui, const ClosingWindow& window);

// The desktop session is about to end and the session manager asks the
// program to save. With `may_ask` it is the quit action's question
// (AskSaveOrder: save, discard or cancel); a Cancel, or a save that did not
// happen, returns false: the session end is to be cancelled and nothing is
// written. Without `may_ask` the unsaved order is kept in the recovery
// file instead. Then the shutdown's writes run (contacts, settings, INI)
// and the result is true. The program keeps running until the session
// manager ends it.
bool CommitSession(AppState& state, UserInterface& ui, const ClosingWindow& window,
                   bool may_ask);

// At start, with the main window shown: when the recovery file holds order
// lines whose articles are found, asks kRecoveryQuestion (Yes/No). Yes: the
// lines become the order, as unsaved changes bound to no file, shown on the
// order tab (lines whose article is gone are named in a note); the file
// stays until the order is saved or discarded. No, or a file without
// usable lines: the file is removed. Returns whether an order was restored.
bool OfferRecoveredOrder(AppState& state, UserInterface& ui);

// Removes the recovery file that the order came from (state.recoveryFile)
// once the order has no unsaved changes left (saved, closed or discarded).
// Run after every action.
void ForgetSettledRecovery(AppState& state);

}  // namespace quendrik
