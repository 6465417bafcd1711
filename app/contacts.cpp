/*
 * Moves contact entries between state.contacts, the combo box and the editor, and writes edited
 * ones to the contact file. The editor works with bare "\n" while stored entries use CR LF, so
 * text is converted at each crossing. state.currentContact names the entry the editor holds, so
 * SelectContact has to save through SaveContacts before ShowContact replaces both the text and
 * that index.
 */
#include "app/contacts.h"

#include "catalog/company_files.h"
#include "app/startup.h"

namespace quendrik {

// CR LF and lone CR become "\n".
std::string EditorTextFromEntry(const std::string& entry) {
  std::string text;
  text.reserve(entry.size());
  for (size_t i = 0; i < entry.size(); ++i) {
    if (entry[i] == '\r') {
      text += '\n';
      // Skips the LF of a pair so that one break is not counted twice: "a\r\nb\rc" gives
      // "a\nb\nc".
      if (i + 1 < entry.size() && entry[i + 1] == '\n') ++i;
    } else {
      text += entry[i];
    }
  }
  return text;
}

// Every line break becomes CR LF; the text ends with one.
std::string EntryFromEditorText(const std::string& text) {
  std::string entry;
  entry.reserve(text.size() + 16);
  // Reducing the breaks to "\n" first keeps an existing CR LF from growing into CR CR LF.
  for (char c : EditorTextFromEntry(text)) {
    if (c == '\n') {
      entry += "\r\n";
    } else {
      entry += c;
    }
  }
  // Empty text stays empty instead of becoming a lone line break.
  if (!entry.empty() && entry.back() != '\n') entry += "\r\n";
  return entry;
}

void FillContactCombo(AppState& state, UserInterface& ui, int index) {
  std::vector<std::string> titles;
  titles.reserve(state.contacts.size());
  for (const std::string& entry : state.contacts) titles.push_back(ContactTitle(entry));
  ui.SetContactTitles(titles);
  if (state.contacts.empty()) return;
  const int last = static_cast<int>(state.contacts.size()) - 1;
  if (index > last) index = last;
  ui.SelectContactItem(index);
  ShowContact(state, ui, index);
}

void ShowContact(AppState& state, UserInterface& ui, int index) {
  if (index < 0 || static_cast<size_t>(index) >= state.contacts.size()) return;
  state.currentContact = index;
  ui.SetContactText(EditorTextFromEntry(state.contacts[static_cast<size_t>(index)]));
  // Loading an entry is not an edit; with the mark left set, SaveContacts would write the file for
  // nothing.
  ui.ClearContactModified();
}

void SelectContact(AppState& state, UserInterface& ui) {
  const int index = ui.SelectedContactItem();
  if (!SaveContacts(state, ui)) {
    // The edits stay in the editor; so does the entry they belong to.
    if (state.currentContact >= 0) ui.SelectContactItem(state.currentContact);
    return;
  }
  if (index >= 0) {
    ShowContact(state, ui, index);
    state.settings.contactIndex = index;
  }
}

bool SaveContacts(AppState& state, UserInterface& ui) {
  if (state.settings.contactEditable == 0) return true;
  if (!ui.ContactModified()) return true;
  const std::string text = ui.ContactText();
  // The edit goes into a copy, so a failed write leaves state.contacts and state.currentContact as
  // they were.
  std::vector<std::string> contacts = state.contacts;
  int current = state.currentContact;
  if (current < 0 || static_cast<size_t>(current) >= contacts.size()) {
    if (text.empty()) {
      ui.ClearContactModified();
      return true;
    }
    contacts.push_back(std::string());
    current = static_cast<int>(contacts.size()) - 1;
  }
  std::string entry = EntryFromEditorText(text);
  // "Meier" typed into an empty list is stored as ">Kontakt\r\nMeier\r\n"; text that starts with
  // '>' keeps its own title line.
  if (state.currentContact < 0 && (entry.empty() || entry[0] != '>')) {
    entry = kNewContactTitle + entry;
  }
  contacts[static_cast<size_t>(current)] = entry;
  const std::string path = state.programFolder + kContactFileName;
  if (!WriteContactFile(path, contacts, state.contactFaults)) {
    ui.ShowMessage(kCannotSaveFile + path, MessageKind::Warning);
    return false;
  }
  state.contacts = std::move(contacts);
  state.currentContact = current;
  ui.ClearContactModified();
  return true;
}

}  // namespace quendrik
