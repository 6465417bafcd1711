// The contact tab: the entries of the contact file in the combo box and
// the editor, and the saving of edited entries.
#pragma once

#include <string>

#include "app/state.h"
#include "screen/ui.h"

namespace quendrik {

inline constexpr const char* kCannotSaveFile = "Datei kann nicht gespeichert werden\n";
// The title line given to a text typed into an empty contact list.
inline constexpr const char* kNewContactTitle = ">Kontakt\r\n";

// An entry as the editor shows it (line breaks as "\n") and back (every
// line ended by CR LF, as the file holds it).
std::string EditorTextFromEntry(const std::string& entry);
std::string EntryFromEditorText(const std::string& text);

// Fills the combo box with the entry titles and shows the entry at `index`
// (lowered to the last entry); nothing is shown without entries.
void FillContactCombo(AppState& state, UserInterface& ui, int index);

// Puts the entry at `index` into the editor and makes it the current
// entry; an index without an entry does nothing.
void ShowContact(AppState& state, UserInterface& ui, int index);

// A new entry was chosen in the combo box: saves the edits of the entry
// shown so far, then shows the chosen one and remembers it as ContactIndex.
// When those edits cannot be saved the combo box goes back to their entry.
void SelectContact(AppState& state, UserInterface& ui);

// With contact editing allowed and an edited editor: the current entry
// takes the editor's text and the contact file is written. A text typed
// into an empty list becomes the first entry (with the title "Kontakt"
// when it has no title line). When the file cannot be written the user is
// told and the editor stays marked as edited, so that the next save tries
// again. Returns false only for such a failed write.
bool SaveContacts(AppState& state, UserInterface& ui);

}  // namespace quendrik
