// Order files: saving, opening, closing and deleting the order's file, the
// question that protects unsaved changes, and the article lookup by number
// that ties a loaded order back to the article file. The file layout is
// stated once, in orders/order_file.h.
#include "orders/order_file.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalog/article_file.h"
#include "catalog/number_index.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/whole_file.h"
#include "platform/system.h"
#include "platform/text.h"
#include "pricing/format.h"

namespace quendrik {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kExtension = ".lst";
constexpr size_t kExtensionLength = 4;

constexpr const char* kAskSaveText = "Sollen diese Bestelldaten gespeichert werden?";
constexpr const char* kOverwriteText = "Vorhandene Datei \u00FCberschreiben?";
constexpr const char* kCannotUseText = "Datei kann nicht benutzt werden";
constexpr const char* kChangedElsewhereText =
    "Die Bestelldatei wurde von einem anderen Programm ge\u00E4ndert oder gel\u00F6scht.\n"
    "Die Bestellung wird neu gespeichert.";
// The question before a save over a bound file that another program has
// changed since the order read or wrote it: the file's name, then the
// three ways out. Cancel (also Escape) takes up the other version only
// after kReloadQuestion, so that nothing is lost by a key pressed in haste.
constexpr const char* kChangedElsewhereQuestion =
    " wurde von einem anderen Programm ge\u00E4ndert, seit sie ge\u00F6ffnet oder zuletzt "
    "gespeichert wurde.\n\n"
    "Ja: die Datei mit dieser Bestellung \u00FCberschreiben\n"
    "Nein: diese Bestellung unter einem anderen Namen speichern\n"
    "Abbrechen: nicht speichern, die ge\u00E4nderte Datei laden";
constexpr const char* kReloadQuestion =
    "Die ge\u00E4nderte Datei laden?\n"
    "Die nicht gespeicherten \u00C4nderungen dieser Bestellung gehen dabei verloren.";
constexpr const char* kNoOrderFileText = "Keine g\u00FCltige Bestelldatei";
constexpr const char* kArticlesUnreadableText =
    "Die Artikeldatei kann nicht gelesen werden.\n"
    "Die Bestellung wird nicht ge\u00F6ffnet, damit keine Position verloren geht.";
constexpr const char* kCannotDeleteText = "Datei kann nicht gel\u00F6scht werden";
constexpr const char* kMissingLinesText = "Nicht mehr im Katalog gefunden:";
constexpr const char* kMissingLinesEnd = "Diese Positionen fehlen in der ge\u00F6ffneten Bestellung.";
constexpr const char* kMissingLinesKept =
    "Diese Positionen bleiben in der Bestellung, fehlen aber in Beleg und CSV-Liste.";
// How many missing lines the note names before it only counts the rest.
constexpr size_t kMissingLinesNamed = 5;

// Splits `bytes` into lines ended by CR LF, LF or CR; a last line without
// a line end is still a line, and nothing after the last line end makes no
// line.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const char c = bytes[pos];
    if (c == '\r' || c == '\n') {
      lines.push_back(bytes.substr(start, pos - start));
      ++pos;
      if (c == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
      start = pos;
    } else {
      ++pos;
    }
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// Fields of an order file line split at every single blank (two blanks in a
// row give an empty field).
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t blank = line.find(' ', start);
    if (blank == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, blank - start));
    start = blank + 1;
  }
}

// Remembers `bytes` as what the bound file holds.
void SetBase(OrderState& order, std::string_view bytes) {
  order.baseKnown = true;
  order.baseSize = static_cast<int64_t>(bytes.size());
  order.baseSum = Fnv1a64(bytes);
}

// Whether the last four characters of `name`, in lower case, are ".lst".
bool HasOrderExtension(const std::string& name) {
  if (name.size() < kExtensionLength) return false;
  return ToLowerAscii(std::string_view(name).substr(name.size() - kExtensionLength)) ==
         kExtension;
}

// Replaces the file at OrderFileName with the order, whole or not at all,
// and binds the order to the new file (held open, not shared, since before
// it took the name). `refuse_locked`: a file another program holds is not
// replaced. False when the file was not written; the old file, and a
// binding to it, stay as they were.
bool WriteOrderFile(OrderState& order, bool refuse_locked, std::string& message) {
  File bound;
  WriteError error = WriteError::None;
  const std::string bytes = OrderFileBytes(order.lines);
  if (!WriteFileWhole(order.fileName, bytes, order.faults, &error, refuse_locked, &bound)) {
    // The warning, with the reason where the system gives one (a full
    // disk: "Nicht genug Speicherplatz").
    const std::string reason = WriteErrorText(error, LastSystemError());
    message = kCannotUseText;
    if (!reason.empty()) message += ":\n" + reason;
    return false;
  }
  order.file = std::move(bound);
  SetBase(order, bytes);
  return true;
}

// The first 10 bytes of the record of `article_number`: the number in
// Windows-1252, blank-padded to 10 bytes. A number longer than the field is
// no article number of the catalogue and keeps its length, so that no
// record matches it: cut, it would find the article its first 10 bytes
// name.
std::string NumberKey(const std::string& article_number) {
  std::string key = Utf8ToAnsi(article_number);
  if (key.size() < static_cast<size_t>(kArticleNumberLen)) {
    key.resize(static_cast<size_t>(kArticleNumberLen), ' ');
  }
  return key;
}

// Releases the OrderFile (if open) and empties the order.
void ReleaseAndClear(OrderState& order, UserInterface& ui) {
  order.file.Close();
  ClearOrder(order, ui);
}

// The first bytes of `text` up to `limit`, not cut inside a UTF-8
// character.
std::string_view CutUtf8(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

std::string QuotedPiece(std::string_view text) {
  if (text.size() <= kQuotedLineBytes) return std::string(text);
  return std::string(CutUtf8(text, kQuotedLineBytes)) + "\u2026";
}

std::string OrderFileTooLargeText(const std::string& path) {
  return "Die Bestelldatei " + path + " ist zu gro\u00DF (mehr als " +
         std::to_string(kMaxOrderFileBytes / (1024 * 1024)) +
         " MB) und wird nicht gelesen.";
}

// Compares the file at OrderFileName with the base: read through the held
// file when it is still the one at the name (a change in place shows
// there), else opened anew (a file renamed over the name). A file that
// cannot be read or is too large counts as changed: it is not ours to
// replace without asking.
BoundFileChange ChangeOfBoundFile(const OrderState& order) {
  if (!order.file.IsOpen() || !order.baseKnown) return BoundFileChange::None;
  if (!FileExists(order.fileName)) return BoundFileChange::Deleted;
  std::string bytes;
  BoundedRead read = BoundedRead::Failed;
  if (order.file.IsFileAt(order.fileName)) {
    read = ReadBounded(order.file, kMaxOrderFileBytes, bytes);
  } else {
    File other;
    if (other.Open(order.fileName, FileAccess::Read, FileSharing::SharedRead) &&
        other.IsPlainFile()) {
      read = ReadBounded(other, kMaxOrderFileBytes, bytes);
    }
  }
  if (read != BoundedRead::Read) return BoundFileChange::Changed;
  const bool same = static_cast<int64_t>(bytes.size()) == order.baseSize &&
                    Fnv1a64(bytes) == order.baseSum;
  return same ? BoundFileChange::None : BoundFileChange::Changed;
}

// The note about order lines whose article was not found: the first five
// names one per line, then "und N weitere" for the rest, then what it means
// for the order.
std::string MissingLinesNote(const std::vector<std::string>& missing,
                             MissingLinesContext context) {
  std::string text = kMissingLinesText;
  for (size_t i = 0; i < missing.size() && i < kMissingLinesNamed; ++i) text += "\n" + missing[i];
  if (missing.size() > kMissingLinesNamed) {
    text += "\nund " + FormatCount(static_cast<int64_t>(missing.size() - kMissingLinesNamed)) + " weitere";
  }
  text += "\n\n";
  text += context == MissingLinesContext::OpenedOrder ? kMissingLinesEnd : kMissingLinesKept;
  return text;
}

// The marker line, then "GroupCode ArticleNumber Quantity" per line, each
// line ended by CR LF. The group code is written as its stored bytes, the
// article number in Windows-1252, the quantity as a decimal integer.
std::string OrderFileBytes(const std::vector<OrderLine>& lines) {
  std::string bytes = std::string(kOrderMarker) + kLineEnd;
  for (const OrderLine& line : lines) {
    // The group code is only a hint for finding the article again; a blank
    // or a control character (CR, LF) in it would split the line or its
    // fields, so these are left out.
    for (char c : line.groupCode) {
      if (static_cast<unsigned char>(c) > ' ') bytes += c;
    }
    bytes += ' ';
    bytes += Utf8ToAnsi(line.articleNumber);
    bytes += ' ';
    bytes += std::to_string(line.quantity);
    bytes += kLineEnd;
  }
  return bytes;
}

// Label: the file part of OrderFileName; tooltip: the whole name; both
// empty without a file.
void ShowOrderFileName(const OrderState& order, UserInterface& ui) {
  ui.SetOrderFileName(FilePart(order.fileName), order.fileName);
}

// Empties lines and view, forgets the file name (and shows that), clears
// OrderChanged and the summary field; SelectedLine stays. A file the caller
// left open is released as well, so that no lock outlives its name.
void ClearOrder(OrderState& order, UserInterface& ui) {
  order.file.Close();
  order.baseKnown = false;
  order.lines.clear();
  ui.ClearOrderRows();
  order.fileName.clear();
  ShowOrderFileName(order, ui);
  order.changed = false;
  ui.SetStatusField(4, std::string());
}

// Shows the order tab, then asks "Sollen diese Bestelldaten gespeichert
// werden?" (Yes, No, Cancel) when there are unsaved changes worth keeping:
// an order with lines, or an order bound to a file that no longer matches
// it (all its lines removed), whose file would otherwise keep the removed
// lines. No (or no question): release, clear, true. Yes: CloseOrder's
// result. Cancel: false, nothing changes.
bool AskSaveOrder(OrderState& order, UserInterface& ui, const std::string& data_folder,
                  const std::string& user_name) {
  ui.ShowTab(kTabOrder);
  const bool worth_asking = order.changed && (!order.lines.empty() || order.file.IsOpen());
  Answer answer = Answer::No;
  if (worth_asking) answer = ui.ShowMessage(kAskSaveText, MessageKind::QuestionWithCancel);
  if (answer == Answer::Yes) return CloseOrder(order, ui, data_folder, user_name);
  if (answer != Answer::No) return false;
  ReleaseAndClear(order, ui);
  return true;
}

// Saves unsaved changes (false, nothing else changed, when that fails),
// then releases the file and clears the order.
bool CloseOrder(OrderState& order, UserInterface& ui, const std::string& data_folder,
                const std::string& user_name) {
  if (order.changed && !SaveOrder(order, ui, data_folder, user_name)) return false;
  ReleaseAndClear(order, ui);
  return true;
}

// With lines: releases the file and saves under a name chosen in the save
// dialog (the old name is the proposal). Without lines: nothing.
void SaveOrderAs(OrderState& order, UserInterface& ui, const std::string& data_folder,
                 const std::string& user_name) {
  if (order.lines.empty()) return;
  order.file.Close();
  SaveOrder(order, ui, data_folder, user_name);
}

// Bound to an open file: writes to its name. Otherwise asks for a name
// (proposal OrderFileName, or DataFolder + UserName + ".lst"), appends
// ".lst" unless the name ends so in any letter case, asks before replacing
// a non-empty file, and writes there unless another program holds that
// file. Every write replaces the file whole or not at all (a new file
// beside it, renamed over it) and binds the order to the new file, held
// open and not shared. True when the order is on the disk (OrderChanged
// then false). A bound file that is no longer the one at its name (deleted,
// or another file renamed over it by another program) is reported with
// kChangedElsewhereText, and the order is written to the name all the
// same. A refused overwrite, or a chosen file that cannot be used, forgets
// the name (and the label no longer shows one); a write that fails warns
// "Datei kann nicht benutzt werden". Every false result leaves the order,
// OrderChanged and the file on the disk as they were.
bool SaveOrder(OrderState& order, UserInterface& ui, const std::string& data_folder,
               const std::string& user_name) {
  bool write_bound = order.file.IsOpen();
  if (write_bound) {
    const BoundFileChange change = ChangeOfBoundFile(order);
    if (change == BoundFileChange::Deleted) {
      ui.ShowMessage(kChangedElsewhereText, MessageKind::Warning);
    } else if (change == BoundFileChange::Changed) {
      const Answer answer = ui.ShowMessage("Die Bestelldatei " + FilePart(order.fileName) +
                                               kChangedElsewhereQuestion,
                                           MessageKind::QuestionWithCancel);
      if (answer == Answer::No) {
        // Under another name: the save dialog, the file's name proposed;
        // the other program's file stays as it is.
        order.file.Close();
        order.baseKnown = false;
        write_bound = false;
      } else if (answer != Answer::Yes) {
        if (ui.ShowMessage(kReloadQuestion, MessageKind::Question) == Answer::Yes) {
          order.reloadWanted = true;
        }
        return false;
      }
    }
  }
  if (write_bound) {
    std::string message;
    if (!WriteOrderFile(order, false, message)) {
      ui.ShowMessage(message, MessageKind::Warning);
      return false;
    }
    order.changed = false;
    return true;
  }
  if (order.fileName.empty()) order.fileName = data_folder + user_name + kExtension;
  std::optional<std::string> chosen =
      ui.AskSaveFileName("Bestellung speichern..", order.fileName, "Bestelldatei", "*.lst");
  if (!chosen) return false;
  std::string name = std::move(*chosen);
  if (!HasOrderExtension(name)) name += kExtension;
  order.fileName = name;
  if (FileSizeOf(name) > 0 &&
      ui.ShowMessage(kOverwriteText, MessageKind::Question) != Answer::Yes) {
    order.fileName.clear();
    ShowOrderFileName(order, ui);
    return false;
  }
  std::string message;
  if (!WriteOrderFile(order, true, message)) {
    ui.ShowMessage(message, MessageKind::Warning);
    order.fileName.clear();
    ShowOrderFileName(order, ui);
    return false;
  }
  ShowOrderFileName(order, ui);
  order.changed = false;
  return true;
}

// Asks "[Auch die ]Datei <name> löschen?" (Yes, No, Cancel) when a file is
// bound; "Auch die " only for an order with lines. Yes deletes the file,
// then releases it and clears the order; a file that cannot be deleted is
// reported ("Datei kann nicht gelöscht werden", a line break, the path)
// and the order stays as it was, bound to its file. No releases the file
// and clears the order. Cancel changes nothing. Without a bound file the
// order is cleared at once.
void DeleteOrder(OrderState& order, UserInterface& ui) {
  if (!order.file.IsOpen()) {
    ClearOrder(order, ui);
    return;
  }
  std::string text = order.lines.empty() ? "" : "Auch die ";
  text += "Datei " + FilePart(order.fileName) + " l\u00F6schen?";
  const Answer answer = ui.ShowMessage(text, MessageKind::QuestionWithCancel);
  if (answer != Answer::Yes && answer != Answer::No) return;
  // Deleted while still held, so that a refused deletion leaves the
  // binding (and its lock) exactly as it was.
  if (answer == Answer::Yes && !RemoveFile(order.fileName)) {
    ui.ShowMessage(std::string(kCannotDeleteText) + "\n" + order.fileName, MessageKind::Warning);
    return;
  }
  ReleaseAndClear(order, ui);
}

// Empties the order, sets SelectedLine 0 and
// reads the open OrderFile; `missing` receives the lines whose article was
// not found (see ReadOrderLines). Without the exact marker line (or when
// the file cannot be read) warns "Keine gültige Bestelldatei", releases the
// file and forgets its name. Shows the file name; OrderChanged is false
// afterwards.
bool LoadOrder(OrderState& order, const ArticleLookup& lookup, UserInterface& ui,
               std::vector<std::string>& missing) {
  order.lines.clear();
  order.selectedLine = 0;

  std::string bytes;
  std::vector<OrderLine> lines;
  std::vector<std::string> unreadable;
  const BoundedRead read = ReadBounded(order.file, kMaxOrderFileBytes, bytes);
  const bool marked = read == BoundedRead::Read &&
                      ReadOrderLines(lookup, bytes, lines, &missing, &unreadable);
  const bool valid = marked && unreadable.empty();
  if (valid) {
    order.lines = std::move(lines);
    SetBase(order, bytes);
  } else {
    if (read == BoundedRead::TooLarge) {
      ui.ShowMessage(OrderFileTooLargeText(order.fileName), MessageKind::Warning);
    } else if (marked) {
      ui.ShowMessage(kArticlesUnreadableText, MessageKind::Warning);
    } else {
      ui.ShowMessage(kNoOrderFileText, MessageKind::Warning);
    }
    missing.clear();
    order.file.Close();
    order.baseKnown = false;
    order.fileName.clear();
  }
  ShowOrderFileName(order, ui);
  order.changed = false;
  return valid;
}

// Finds the article of `line` by its number, from the group of its group
// code (when that is not above the highest group code), then over the
// whole article file; a line found only there takes the article's group
// code. On success the line gets the record number and lookup.current
// holds the article.
static bool FindOrderedArticle(const ArticleLookup& lookup, OrderLine& line,
                               bool* unreadable = nullptr) {
  const std::string hint =
      line.groupCode > lookup.highestGroupCode ? std::string() : line.groupCode;
  bool found = FindArticleByNumber(lookup, line.articleNumber, hint, unreadable);
  if (!found && !hint.empty()) {
    found = FindArticleByNumber(lookup, line.articleNumber, std::string(), unreadable);
    if (found) line.groupCode = lookup.current.groupCode;
  }
  if (found) line.recordNumber = lookup.current.recordNumber;
  return found;
}

// Line 1 must be the marker exactly. Every further non-empty line is split
// at single blanks into group code (bytes as read), article number and
// quantity (ParseInteger32; missing gives 0); further fields are ignored,
// unless the text between the first and the last blank is the number of
// an article it finds: then that is the number (it holds blanks) and the
// last field is the quantity.
// The group code is the search hint unless it is greater (bytewise) than
// HighestGroupCode, which makes the search cover the whole file. When the
// hint finds nothing (the article has moved to another group, or no group
// has that code) the whole file is searched as well, and a line found so
// takes the article's present group code. Lines whose article is still not
// found are left out and, when `missing` is given, appended to it: the
// article number, or the whole line when it has none. `lines` is emptied
// first.
bool ReadOrderLines(const ArticleLookup& lookup, const std::string& bytes,
                    std::vector<OrderLine>& lines, std::vector<std::string>* missing,
                    std::vector<std::string>* unreadable) {
  lines.clear();
  const std::vector<std::string_view> text = SplitLines(bytes);
  if (text.empty() || text[0] != kOrderMarker) return false;
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i].empty()) continue;
    const std::vector<std::string_view> fields = SplitFields(text[i]);
    OrderLine line;
    line.groupCode = std::string(fields[0]);
    line.articleNumber = fields.size() > 1 ? AnsiToUtf8(fields[1]) : std::string();
    line.quantity = fields.size() > 2 ? ParseInteger32(fields[2]) : 0;
    bool found = false;
    bool failed = false;
    if (fields.size() > 3) {
      // An article number with blanks in it is written as it is: all
      // between the first and the last blank, the quantity last. Read so
      // only when the catalogue has such a number; otherwise fields after
      // the third are ignored.
      OrderLine spaced = line;
      const size_t first_blank = fields[0].size();
      const size_t last_blank = text[i].rfind(' ');
      spaced.articleNumber =
          AnsiToUtf8(text[i].substr(first_blank + 1, last_blank - first_blank - 1));
      spaced.quantity = ParseInteger32(fields.back());
      found = FindOrderedArticle(lookup, spaced, &failed) &&
              lookup.current.articleNumber == spaced.articleNumber;
      if (found) line = std::move(spaced);
    }
    if (!found) found = FindOrderedArticle(lookup, line, &failed);
    if (!found) {
      const std::string name = QuotedPiece(
          line.articleNumber.empty() ? AnsiToUtf8(CutUtf8(text[i], 4 * kQuotedLineBytes))
                                     : line.articleNumber);
      if (failed && unreadable != nullptr) {
        unreadable->push_back(name);
      } else if (missing != nullptr) {
        missing->push_back(name);
      }
      continue;
    }
    lines.push_back(std::move(line));
  }
  return true;
}

// From the hint group's first record (record 0 for no hint, an unknown
// group or a negative first record) on, the article FindArticle finds
// (catalog/article_numbers.h): for a number of up to 10 bytes in
// Windows-1252 the first record whose bytes 1-10 equal it blank-padded,
// with a hint only while no record before it has bytes 108-112 other than
// the hint (looked up in the article file's number index, with exactly the
// result of scanning so); else a delivered number or an EAN of the
// numbers file. Only a found record is read into lookup.current and
// parsed; otherwise lookup.current is left as it was.
bool FindArticleByNumber(const ArticleLookup& lookup, const std::string& article_number,
                         const std::string& group_hint, bool* unreadable) {
  int64_t start = 0;
  if (!group_hint.empty()) {
    for (const ProductGroup& group : lookup.groups) {
      if (group.code == group_hint) {
        start = group.firstRecord > 0 ? group.firstRecord : 0;
        break;
      }
    }
  }
  const int64_t found = FindArticle(lookup.articles, article_number, start, group_hint);
  if (found == kNumberLookupFailed ||
      (found >= 0 && !ReadArticleRecord(lookup.articles, found, lookup.current))) {
    if (unreadable != nullptr) *unreadable = true;
    return false;
  }
  if (found < 0) return false;
  ParseArticle(lookup.current);
  return true;
}

// A whole record whose first 10 bytes are the blank-padded Windows-1252
// number; a number longer than 10 bytes is carried by no record.
bool RecordCarriesNumber(std::string_view record, const std::string& article_number) {
  if (record.size() < static_cast<size_t>(kRecordDataLength)) return false;
  const std::string key = NumberKey(article_number);
  if (key.size() != static_cast<size_t>(kArticleNumberLen)) return false;
  return record.substr(0, key.size()) == key;
}

// Takes the file's change, then checks each line's record and looks up
// again only the lines whose record does not carry their number; a record
// found must be whole too. lookup.current is restored at the end.
LineRecheck RecheckOrderLines(OrderState& order, const ArticleLookup& lookup) {
  LineRecheck result;
  result.fileChanged = TakeArticleFileChange(lookup.articles);
  const Article remembered = lookup.current;
  for (OrderLine& line : order.lines) {
    if (RecordCarriesArticleNumber(lookup.articles, line.recordNumber, line.articleNumber)) {
      continue;
    }
    OrderLine found = line;
    if (FindOrderedArticle(lookup, found) &&
        RecordCarriesArticleNumber(lookup.articles, lookup.current.recordNumber, line.articleNumber)) {
      line = std::move(found);
      result.moved = true;
    } else {
      result.missing.push_back(line.articleNumber);
    }
  }
  lookup.current = remembered;
  return result;
}

bool FindArticleByCode(const ArticleLookup& lookup, std::string_view code) {
  const size_t first = code.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  const size_t last = code.find_last_not_of(" \t");
  return FindArticleByNumber(lookup, std::string(code.substr(first, last - first + 1)),
                             std::string());
}

}  // namespace quendrik
