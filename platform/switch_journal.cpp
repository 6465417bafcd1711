// The journal's form and names. See platform/switch_journal.h.
#include "platform/switch_journal.h"

#include "platform/stray_files.h"

namespace quendrik {

namespace {

// The journal's first line, by the direction the switch goes.
constexpr std::string_view kForward = "Dateiwechsel 2 vor";
constexpr std::string_view kBack = "Dateiwechsel 2 zurueck";
// Longest name the journal may give (the system's own limit).
constexpr size_t kMaxName = 255;

}  // namespace

// Byte by byte.
bool IsFolderEntryName(std::string_view name) {
  if (name.empty() || name.size() > kMaxName || name == "." || name == "..") return false;
  for (const char c : name) {
    if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// The target's name between "." and ".", then digits, "-", digits, ".tmp".
bool IsReplacementName(std::string_view target, std::string_view name) {
  if (name.size() < target.size() + 2 || name[0] != '.' ||
      name.substr(1, target.size()) != target || name[target.size() + 1] != '.') {
    return false;
  }
  std::string_view rest = name.substr(target.size() + 2);
  size_t i = 0;
  while (i < rest.size() && i < 12 && rest[i] >= '0' && rest[i] <= '9') ++i;
  if (i == 0 || i >= rest.size() || rest[i] != '-') return false;
  size_t j = ++i;
  while (j < rest.size() && j - i < 12 && rest[j] >= '0' && rest[j] <= '9') ++j;
  return j > i && rest.substr(j) == ".tmp";
}

std::string SwitchJournalText(const SwitchJournal& journal) {
  std::string text(journal.forward ? kForward : kBack);
  text += '\n';
  for (const SwitchJournalEntry& e : journal.entries) {
    text += e.target + '\t' + e.replacement + '\t' + e.backup + '\t' + (e.moved ? "1" : "0") + '\n';
  }
  return text;
}

// The first line, then four fields per line, each name checked.
bool ParseSwitchJournal(std::string_view text, SwitchJournal& journal, std::string& reason) {
  journal.entries.clear();
  const std::string name = kSwitchJournalName;
  size_t end = text.find('\n');
  const std::string_view first = text.substr(0, end);
  if (end == std::string_view::npos || (first != kForward && first != kBack)) {
    reason = name + " hat nicht die Form dieses Programms";
    return false;
  }
  journal.forward = first == kForward;
  text.remove_prefix(end + 1);
  while (!text.empty()) {
    end = text.find('\n');
    if (end == std::string_view::npos) {
      reason = name + " ist unvollständig";
      return false;
    }
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    std::string_view fields[4];
    for (int i = 0; i < 4; ++i) {
      const size_t tab = i < 3 ? line.find('\t') : line.size();
      if (tab == std::string_view::npos) {
        reason = name + " hat nicht die Form dieses Programms";
        return false;
      }
      fields[i] = line.substr(0, tab);
      line.remove_prefix(i < 3 ? tab + 1 : tab);
    }
    if (fields[3] != "0" && fields[3] != "1") {
      reason = name + " hat nicht die Form dieses Programms";
      return false;
    }
    for (int i = 0; i < 3; ++i) {
      if ((i < 2 || !fields[i].empty()) && !IsFolderEntryName(fields[i])) {
        reason = name + " nennt eine Datei außerhalb ihres Ordners oder keinen Dateinamen";
        return false;
      }
    }
    const std::string_view target = fields[0];
    if (target == name || IsTempFileName(target) || !IsReplacementName(target, fields[1]) ||
        (!fields[2].empty() && fields[2] != std::string(fields[1]) + ".alt") ||
        (fields[3] == "1" && fields[2].empty())) {
      reason = name + " nennt eine Datei, die dieses Programm dort nicht anlegt: " +
               std::string(fields[0].substr(0, 64));
      return false;
    }
    for (const SwitchJournalEntry& e : journal.entries) {
      if (e.target == target) {
        reason = name + " nennt " + std::string(target) + " zweimal";
        return false;
      }
    }
    journal.entries.push_back({std::string(fields[0]), std::string(fields[1]),
                               std::string(fields[2]), fields[3] == "1"});
  }
  if (journal.entries.empty()) {
    reason = name + " nennt keine Datei";
    return false;
  }
  return true;
}

}  // namespace quendrik
