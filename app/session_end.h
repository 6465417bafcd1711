// The ends of a run that do not come from "Beenden": the desktop session
// ending (the session manager asks the program to save first) and a
// signal that ends the program (SIGTERM, SIGHUP). Nothing the user typed
// is lost: the settings are written as at every end, and an order with
// unsaved changes that nobody could be asked about is kept in the recovery
// order file, which the next start offers to restore.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/shutdown.h"
#include "app/state.h"
#include "screen/ui.h"

namespace quendrik {

// The recovery order file of the first instance is DataFolder + UserName +
// kRecoveryFileSuffix: an order file like any other. An instance that ends
// while that name is taken (by another instance of the same user, or by an
// order kept earlier and not yet offered) keeps its order under the next
// free name UserName + "-Wiederherstellung-2.lst", "-3", ... Where the data
// folder cannot take the file (a full disk), the order is kept under the
// same names in TempFolder, the private folder of the outputs.
inline constexpr const char* kRecoveryFileSuffix = "-Wiederherstellung.lst";
inline constexpr const char* kRecoveryQuestion =
    "Die Bestellung der letzten Sitzung wurde nicht gespeichert.\nWiederherstellen?";
// The question for an order that had a file: its name follows the first
// line ("Datei: " and the path).
inline constexpr const char* kRecoveryFileLine = "Datei: ";
// The file name of a kept order that had one lies beside its recovery file,
// in a file of the same name with this ending instead of ".lst": the path
// in UTF-8 on one line, and when the order was bound to that file a second
// line with the file's size and the FNV-1a hash of its bytes at that time.
inline constexpr const char* kRecoveryNameSuffix = ".name";
// How many recovery files one user's instances may leave in one folder.
inline constexpr int kMaxRecoveryFiles = 100;
// A recovery file larger than this is no order the program wrote (an order
// line takes about 30 bytes); it is neither read nor removed.
inline constexpr int64_t kMaxRecoveryFileBytes = int64_t{16} * 1024 * 1024;

// DataFolder + UserName + "-Wiederherstellung.lst".
std::string RecoveryFilePath(const AppState& state);

// The recovery files the next start offers, in this order: those of the
// data folder, then those of TempFolder; in each the first name, then by
// their number. Only plain files are listed.
std::vector<std::string> FindRecoveryFiles(const AppState& state);

// Reads a recovery file into `bytes` as the INI file and the discount file
// are read: only a plain file (opened without waiting, so a FIFO cannot
// block), of at most kMaxRecoveryFileBytes. False, with `bytes` empty, for
// anything else.
bool ReadRecoveryFile(const std::string& path, std::string& bytes);

// Whether the order holds lines that no file has: OrderChanged with at
// least one line.
bool OrderHasUnsavedChanges(const OrderState& order);

// The file that keeps the name of the order kept in `recovery_path`.
std::string RecoveryNamePath(const std::string& recovery_path);

// Keeps an order with unsaved changes in a recovery file, written whole
// or not at all (its file name, when it has one, beside it), and remembers it (state.recoveryFile) so that it goes
// once the order is saved or discarded. The file this order came from, or
// was kept in before, is written again; otherwise the first name that no
// other instance holds or has filled is taken (see kRecoveryFileSuffix),
// in the data folder, else in TempFolder. The order itself is not
// changed. True when there was nothing to keep or the file was written.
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

// At start, with the main window shown: offers the recovery files
// (FindRecoveryFiles) one after another. A file that holds order lines,
// found in the catalogue or not, asks kRecoveryQuestion (Yes/No), naming
// the order's file when it had one. Yes: the lines whose article is found
// become the order, as unsaved changes under their file name, shown on the
// order tab. The order is bound to that file again, as an opened order is,
// when it still holds what it held when the order was kept (a save then
// writes into it without a question); a file changed or gone meanwhile is
// only proposed at the next save, which asks. Lines whose article is gone are named
// in a note, as when an order file is opened. The file stays until the
// order is saved or discarded, and the other files stay for the next
// start. When none of its lines is found, the note is all there is: the
// file goes and the next file is offered. No removes the file and offers
// the next. A file without the marker or without lines is removed without
// a question; a file that cannot be read (not a plain file, too large) is
// left as it is. Returns whether an order was restored.
bool OfferRecoveredOrder(AppState& state, UserInterface& ui);

// Removes the recovery file that the order came from (state.recoveryFile)
// once the order has no unsaved changes left (saved, closed or discarded).
// Run after every action.
void ForgetSettledRecovery(AppState& state);

}  // namespace quendrik
