// Order files (*.lst).
//
// Layout: 8-bit Windows-1252 text, no byte-order mark, every line ended by
// CR LF (a reader also accepts LF or CR):
//   line 1      "*Quendrik*"
//   lines 2...  GroupCode ArticleNumber Quantity, joined by single blanks;
//               Quantity in hundredths, decimal, "-" when negative. The
//               group code is written without blanks and control
//               characters (it is only a hint
//               for the search). An article number may hold blanks: a line
//               of more than three fields whose text between the first and
//               the last blank is an article number of the catalogue reads
//               so, with the last field as quantity; otherwise fields after
//               the third are ignored.. The
//               group code is written without blanks and control
//               characters (it is only a hint);
//               an article number may hold blanks, so with more than three
//               fields the quantity is the last and the number is all
//               between the first and the last blank.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalog/article_file.h"
#include "catalog/group_file.h"
#include "orders/order_state.h"
#include "screen/ui.h"

namespace quendrik {

inline constexpr const char* kOrderMarker = "*Quendrik*";

// An order file larger than this is no order (an order line takes about 30
// bytes, so this is half a million lines); it is neither read nor written
// over, and the user is told so with the file's name.
inline constexpr int64_t kMaxOrderFileBytes = int64_t{16} * 1024 * 1024;

// How many bytes of a line that names no article a message quotes.
inline constexpr size_t kQuotedLineBytes = 40;

// At most kQuotedLineBytes of `text` (UTF-8, not cut inside a character),
// with "…" where it was cut: the piece of a bad line a message shows.
std::string QuotedPiece(std::string_view text);

// The warning for an order file larger than kMaxOrderFileBytes, naming it.
std::string OrderFileTooLargeText(const std::string& path);

// Where order lines find their articles: the article file, the group tree
// with its highest code (a hint above it is no group), and the article
// read last (CurrentArticle), which a found article replaces.
struct ArticleLookup {
  ArticleFile& articles;
  const GroupTree& groups;
  const std::string& highestGroupCode;
  Article& current;
};

// The bytes of an order file for `lines`.
std::string OrderFileBytes(const std::vector<OrderLine>& lines);

// Sets the order file label and tooltip from OrderFileName.
void ShowOrderFileName(const OrderState& order, UserInterface& ui);

// Empties the order and its view, forgets the file name, clears
// OrderChanged and the summary field. The caller has released the file.
void ClearOrder(OrderState& order, UserInterface& ui);

// Asks to save unsaved changes; true when the caller may go on (the order
// is then cleared), false when the user cancelled or the save failed. A
// file without a name is proposed as `data_folder` + `user_name` + ".lst",
// here and in the saves below.
bool AskSaveOrder(OrderState& order, UserInterface& ui, const std::string& data_folder,
                  const std::string& user_name);

// Writes the order into its file, asking for a name when it has none.
// True when written; false leaves the order and OrderChanged as they were.
bool SaveOrder(OrderState& order, UserInterface& ui, const std::string& data_folder,
               const std::string& user_name);

// "Speichern unter..": releases the file and saves under a chosen name.
void SaveOrderAs(OrderState& order, UserInterface& ui, const std::string& data_folder,
                 const std::string& user_name);

// "Schließen": saves unsaved changes, then releases and clears. False when
// the save failed (nothing else changes).
bool CloseOrder(OrderState& order, UserInterface& ui, const std::string& data_folder,
                const std::string& user_name);

// "Löschen": releases (and on Yes deletes) the file, clears the order. A
// file that cannot be deleted is reported and the order keeps it.
void DeleteOrder(OrderState& order, UserInterface& ui);

// Reads the just-opened order file into the order; false (file released,
// name forgotten, nothing changed on the disk) when it lacks the marker,
// is larger than kMaxOrderFileBytes, or when the article file could not be
// read for a line (the line's article may well be there: the order is not
// opened, so that no line is lost by a later save). `missing` receives the
// lines whose article was not found, for the caller to report.
bool LoadOrder(OrderState& order, const ArticleLookup& lookup, UserInterface& ui,
               std::vector<std::string>& missing);

// Where lines were found missing: in an order file just opened (they are
// left out of the order), or when the order is shown or printed (they stay
// in the order and are left out of the document and the CSV list).
enum class MissingLinesContext { OpenedOrder, Output };

// The note about order lines whose article was not found ("Nicht mehr im
// Katalog gefunden:"), naming the first five of `missing`, and what it
// means for the order in `context`.
std::string MissingLinesNote(const std::vector<std::string>& missing,
                             MissingLinesContext context = MissingLinesContext::OpenedOrder);

// Whether `record` (the raw bytes of one record) is a whole record (at
// least its 119 data bytes) whose bytes 1-10 are `article_number` in
// Windows-1252, padded with blanks to 10 bytes, as FindArticleByNumber
// compares them. A number of more than 10 bytes is carried by no record.
bool RecordCarriesNumber(std::string_view record, const std::string& article_number);

// What RecheckOrderLines found.
struct LineRecheck {
  bool fileChanged = false;          // the article file had changed under the program
  bool moved = false;                // a line was found at another record
  std::vector<std::string> missing;  // article numbers of lines no longer found
};

// Brings the order's record numbers up to date with the article file before
// the order is shown or printed. Takes a change of the file first
// (TakeArticleFileChange). A line whose record still carries its article
// number is left as it is, so an unchanged file costs no look-up. Any other
// line is looked up again as loading an order does (from its group, then
// over the whole file) and moves to the record found; a line not found
// stays in the order as it was and is named in `missing`. lookup.current is
// left as it was.
LineRecheck RecheckOrderLines(OrderState& order, const ArticleLookup& lookup);

// Reads order lines from an order file's bytes into `lines` (articles
// looked up by number from the group hint, then over the whole article
// file); false when the marker is missing. Lines whose article is not found
// are left out and named in `missing` when it is given (article number, or
// the line as read when it has none). Used by LoadOrder and by programs
// that only read order files.
// Lines whose lookup could not read the article file (kNumberLookupFailed)
// are named in `unreadable` when it is given, else counted as missing.
// Names are cut to a short piece (QuotedPiece).
bool ReadOrderLines(const ArticleLookup& lookup, const std::string& bytes,
                    std::vector<OrderLine>& lines, std::vector<std::string>* missing = nullptr,
                    std::vector<std::string>* unreadable = nullptr);

// Finds the article `article_number` names by FindArticle
// (catalog/article_numbers.h): the record whose first 10 bytes are it
// padded with blanks (a number longer than 10 bytes in Windows-1252 is
// never found by its first 10 bytes), or whose delivered number or EAN it
// is, from the first record of the group `group_hint` (8-bit code; empty:
// the whole file); with a hint the scan stops at the first record of
// another group. On success lookup.current holds the parsed record.
// `unreadable`, when given, is set when the answer is not known because
// the article file could not be read (it is left alone otherwise).
bool FindArticleByNumber(const ArticleLookup& lookup, const std::string& article_number,
                         const std::string& group_hint, bool* unreadable = nullptr);

// What the order file at OrderFileName holds now compared with what the
// bound order last read or wrote there (OrderState's base).
enum class BoundFileChange {
  None,     // the same bytes (or nothing known to compare with)
  Deleted,  // no file at the name
  Changed,  // other bytes, or a file that cannot be read or is too large
};
BoundFileChange ChangeOfBoundFile(const OrderState& order);

// The article that a code typed, copied or pasted by the user names, over
// the whole article file: its number in Artikel.dat, its number as
// delivered or its EAN (blanks and tabs around it removed), through
// FindArticle (catalog/article_numbers.h). The one place where such codes
// are looked up. On success lookup.current holds the parsed record.
bool FindArticleByCode(const ArticleLookup& lookup, std::string_view code);

}  // namespace quendrik
