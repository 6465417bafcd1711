// The discount file builder: reads the conditions and special prices,
// checks every entry, writes the file beside its target and renames it.
#include "tools/cli/discount_build.h"

#include <cctype>
#include <map>

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/system.h"
#include "platform/text.h"
#include "tools/cli/check.h"
#include "tools/cli/cp850.h"
#include "tools/cli/input_text.h"
#include "tools/cli/output_files.h"
#include "tools/shared/discount_file_writer.h"

namespace quendrik::cli {

namespace {

// Hundredths of a percent, so 9999 passes and 10000, a full 100 %, is refused.
constexpr int64_t kMaxDiscount = 9999;       // four columns: 99,99 %
constexpr size_t kPriceBlock = 9;            // fields per article in a P record
constexpr size_t kPriceBlocks = 3;

// A discount entry, Windows-1252 texts.
struct Condition {
  std::string key, description;
  int64_t discount = 0, pack = 0;
  int64_t line = 0;
};

// A special price.
struct Special {
  std::string number;
  int64_t netPrice = 0;
  int64_t line = 0;
};

// What was read, and how.
struct Inputs {
  std::vector<Condition> conditions;
  std::vector<Special> specials;
  // Counts skipped records by their first character, for the closing note. Only the R and P record
  // readers fill it; the tables leave it empty.
  std::map<char, int64_t> ignored;
};

std::string Trim(std::string_view text) { return std::string(TrimBlanks(text)); }

// A discount as hundredths of a percent; `comma`: written in percent with
// up to two decimals, else already in hundredths. False with the reason.
bool ReadDiscount(std::string_view text, bool comma, const char* name, int64_t& value, std::string& reason) {
  std::string digits;
  switch (ReadNumber(text, 2, comma, 8, digits)) {
    case NumberStatus::Empty:
      value = 0;
      return true;
    case NumberStatus::Ok:
      value = std::stoll(digits);
      // A number that reads well but exceeds the limit, such as 10000, falls through to the
      // message for TooLarge. `value` is already overwritten by then, so callers must drop it on
      // false.
      if (value <= kMaxDiscount) return true;
      [[fallthrough]];
    case NumberStatus::TooLarge:
      reason = std::string(name) + " " + Quoted(Trim(text)) + " über 99,99 %";
      return false;
    case NumberStatus::NotNumber:
      break;
  }
  reason = std::string(name) + " " + Quoted(Trim(text)) + " ist keine Zahl";
  return false;
}

// A price in cents: euros with comma, or cents.
bool ReadPrice(std::string_view text, bool comma, int64_t& cents, std::string& reason) {
  std::string digits;
  switch (ReadNumber(text, 2, comma, 8, digits)) {
    case NumberStatus::Ok:
      cents = std::stoll(digits);
      return true;
    case NumberStatus::Empty:
      reason = "Nettopreis fehlt";
      return false;
    case NumberStatus::TooLarge:
      reason = "Nettopreis " + Quoted(Trim(text)) + " zu groß (höchstens 999999,99 Euro)";
      return false;
    case NumberStatus::NotNumber:
      break;
  }
  reason = "Nettopreis " + Quoted(Trim(text)) + " ist keine Zahl";
  return false;
}

// Checks a condition's key and description and keeps it.
void AddCondition(Inputs& in, ProblemList& problems, const std::string& file, Condition c,
                  std::map<std::string, int64_t>& seen) {
  // Trimming comes before the length checks, so blanks around a key do not count toward its 4
  // characters. The description loses only trailing blanks: leading ones are kept and count toward
  // its 40.
  c.key = Trim(c.key);
  c.description = std::string(TrimTrailingBlanks(c.description));
  if (c.key.empty()) {
    problems.Add(file, c.line, "Konditionsgruppe", "Konditionsgruppe fehlt");
  } else if (c.key.size() > 4) {
    problems.Add(file, c.line, "Konditionsgruppe", "Konditionsgruppe " + Quoted(c.key) + " länger als 4 Zeichen");
  } else if (c.key[0] == '*') {
    problems.Add(file, c.line, "Konditionsgruppe", "Konditionsgruppe " + Quoted(c.key) + " beginnt mit \"*\"");
  } else if (c.description.size() > 40) {
    problems.Add(file, c.line, "Bezeichnung", "Text länger als 40 Zeichen (" + std::to_string(c.description.size()) + ")");
  } else if (const auto it = seen.find(c.key); it != seen.end()) {
    problems.Add(file, c.line, "Konditionsgruppe", "Konditionsgruppe " + Quoted(c.key) + " doppelt (zuerst in Zeile " + std::to_string(it->second) + ")");
  } else {
    // Only accepted keys are remembered, so a refused entry does not block a later valid one with
    // the same key. Of two valid ones the first wins and the second is a problem, even if both
    // agree.
    seen[c.key] = c.line;
    in.conditions.push_back(c);
  }
}

// Checks a special price and keeps it.
void AddSpecial(Inputs& in, ProblemList& problems, const std::string& file, Special s,
                std::map<std::string, std::string>& seen) {
  s.number = Trim(s.number);
  // Names the file as well as the line, since several DATPREIS files share one `seen` map and a
  // duplicate may point into another file.
  const std::string where = file + ", Zeile " + std::to_string(s.line);
  if (s.number.empty()) {
    problems.Add(file, s.line, "Artikelnummer", "Artikelnummer fehlt");
  } else if (s.number.size() > 10) {
    problems.Add(file, s.line, "Artikelnummer", "Artikelnummer " + Quoted(s.number) + " länger als 10 Zeichen");
  } else if (s.netPrice == 0) {
    // Also catches prices that became 0 by calculation: 1 cent with multiplier 500 is 1 * 500 /
    // 1000 = 0 in BlockNetPrice.
    problems.Add(file, s.line, "Nettopreis", "Nettopreis 0 gilt nicht als Sonderpreis");
  } else if (const auto it = seen.find(s.number); it != seen.end()) {
    problems.Add(file, s.line, "Artikelnummer", "Artikelnummer " + Quoted(s.number) + " doppelt (zuerst in " + it->second + ")");
  } else {
    seen[s.number] = where;
    in.specials.push_back(s);
  }
}

// DATANORM.RAB: R records.
void ReadRab(const std::string& path, Inputs& in, ProblemList& problems) {
  const std::string file = FilePart(path);
  std::map<std::string, int64_t> seen;
  std::vector<std::string_view> f;
  std::string reason;
  ForEachLine(path, problems, [&](std::string_view raw, int64_t n) {
    // The fields in `f` are views into this local string and end with the call, so what is kept is
    // copied into a std::string.
    const std::string line = Cp850ToAnsi(raw);
    if (line[0] != 'R') {
      ++in.ignored[line[0]];
      return;
    }
    SplitSemicolons(line, f);
    // Fields 0 to 4 are required; description (5) and pack discount (6) may be missing.
    // "R;;K1;1;1550;Kabel" gives key K1, 15,50 % and the text Kabel.
    if (line.size() < 2 || line[1] != ';' || f.size() < 5) {
      problems.Add(file, n, "Satz", "R-Satz nicht lesbar (erwartet: R;Kennzeichen;Rabattgruppe;Art;Rabatt;Bezeichnung)");
      return;
    }
    Condition c;
    c.line = n;
    c.key = std::string(f[2]);
    c.description = f.size() > 5 ? std::string(f[5]) : std::string();
    const std::string kind = Trim(f[3]);
    if (kind == "2") {
      int64_t factor = 0;
      std::string digits;
      // The order of the tests matters: std::stoll throws on text without a number, so it runs
      // only after ReadNumber has returned Ok, and `factor` is compared once it is set.
      if (ReadNumber(f[4], 0, false, 5, digits) != NumberStatus::Ok ||
          (factor = std::stoll(digits)) > 1000 || factor < 1) {
        problems.Add(file, n, "Rabatt", "Multiplikator " + Quoted(Trim(f[4])) + " nicht zwischen 1 und 1000");
        return;
      }
      // The multiplier is the share of the price left to pay, in thousandths; the entry holds the
      // share taken off, in hundredths of a percent. 850 gives 10000 - 8500 = 1500, or 15 %; 1000
      // gives 0.
      c.discount = 10000 - factor * 10;
      if (c.discount > kMaxDiscount) {
        problems.Add(file, n, "Rabatt", "Multiplikator " + Quoted(Trim(f[4])) + " ergibt über 99,99 %");
        return;
      }
    } else if (kind.empty() || kind == "1") {
      if (!ReadDiscount(f[4], false, "Rabatt", c.discount, reason)) {
        problems.Add(file, n, "Rabatt", reason);
        return;
      }
    } else {
      problems.Add(file, n, "Rabattart", "Rabattart " + Quoted(kind) + " nicht unterstützt (1 Rabatt, 2 Multiplikator)");
      return;
    }
    if (f.size() > 6 && !ReadDiscount(f[6], false, "VE-Rabatt", c.pack, reason)) {
      problems.Add(file, n, "VE-Rabatt", reason);
      return;
    }
    AddCondition(in, problems, file, c, seen);
  });
}

// The net price of a DATPREIS block: the price after its discount.
bool BlockNetPrice(const std::vector<std::string_view>& f, size_t at, int64_t& net, std::string& reason) {
  int64_t price = 0;
  if (!ReadPrice(f[at + 2], false, price, reason)) return false;
  const std::string kind = at + 3 < f.size() ? Trim(f[at + 3]) : std::string();
  const std::string_view value = at + 4 < f.size() ? f[at + 4] : std::string_view();
  std::string digits;
  // Without a kind or without a value the price is already net. The value is tested before the
  // kind is judged, so an empty value accepts any kind.
  if (kind.empty() || kind == "0" || Trim(value).empty()) {
    net = price;
  } else if (kind == "1") {
    int64_t discount = 0;
    if (!ReadDiscount(value, false, "Rabatt", discount, reason)) return false;
    // Integer division cuts the deduction, so a fraction of a cent rounds the net price up: 999
    // cents at 1550 take off 1548450 / 10000 = 154 and leave 845.
    net = price - price * discount / 10000;
  } else if (kind == "2") {
    if (ReadNumber(value, 0, false, 5, digits) != NumberStatus::Ok) {
      reason = "Multiplikator " + Quoted(Trim(value)) + " ist keine Zahl";
      return false;
    }
    // Here the cut falls on the result, so it rounds down: 999 cents at 850 give 849150 / 1000 =
    // 849.
    net = price * std::stoll(digits) / 1000;
  } else {
    reason = "Rabattkennzeichen " + Quoted(kind) + " nicht unterstützt (1 Rabatt, 2 Multiplikator)";
    return false;
  }
  return true;
}

// DATPREIS: P records with up to three articles each.
void ReadDatpreis(const std::string& path, Inputs& in, ProblemList& problems,
                  std::map<std::string, std::string>& seen) {
  const std::string file = FilePart(path);
  std::vector<std::string_view> f;
  std::string reason;
  ForEachLine(path, problems, [&](std::string_view raw, int64_t n) {
    const std::string line = Cp850ToAnsi(raw);
    if (line[0] != 'P') {
      ++in.ignored[line[0]];
      return;
    }
    SplitSemicolons(line, f);
    if (line.size() < 2 || line[1] != ';' || f.size() < 5) {
      problems.Add(file, n, "Satz", "P-Satz nicht lesbar (erwartet: P;Kennzeichen;Artikelnummer;Preiskennzeichen;Preis;...)");
      return;
    }
    for (size_t b = 0; b < kPriceBlocks; ++b) {
      // Two fields precede the first block, so the three blocks start at 2, 11 and 20.
      const size_t at = 2 + b * kPriceBlock;
      // An empty number, or a block cut off before its price, ends the record without a problem;
      // later blocks are then not looked at.
      if (at + 2 >= f.size() || Trim(f[at]).empty()) break;
      Special s;
      s.line = n;
      s.number = std::string(f[at]);
      if (!BlockNetPrice(f, at, s.netPrice, reason)) {
        problems.Add(file, n, "Nettopreis", Quoted(Trim(f[at])) + ": " + reason);
        // A bad price costs only its own article; the blocks after it are still read.
        continue;
      }
      AddSpecial(in, problems, file, s, seen);
    }
  });
}

// Whether the first row of a table is a header: its first cell names a column.
bool IsHeader(const std::string& first_cell) {
  // Compares letters only, in lower case, so "Artikel-Nr." matches as artikelnr. The casts to
  // unsigned char are needed because the character functions are undefined for negative values,
  // which bytes from 0x80 up have where char is signed.
  std::string name;
  for (const char c : first_cell) {
    if (std::isalpha(static_cast<unsigned char>(c))) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name == "konditionsgruppe" || name == "rabattgruppe" || name == "gruppe" ||
         name == "artikelnummer" || name == "artikelnr" || name == "nummer";
}

// The conditions table: group;discount[;description[;pack discount]].
void ReadConditionTable(const std::string& path, int encoding, Inputs& in, ProblemList& problems) {
  const std::string file = FilePart(path);
  std::map<std::string, int64_t> seen;
  std::string reason;
  ForEachCsvRow(path, encoding, problems, "Konditionsgruppe;Rabatt", [&](std::vector<std::string>& row, int64_t n) {
    if (n == 1 && IsHeader(row[0])) return;
    Condition c;
    c.line = n;
    c.key = row[0];
    if (row.size() > 2) c.description = row[2];
    // Tables state percent with a comma, unlike the R records: "15,5" becomes 1550.
    if (!ReadDiscount(row[1], true, "Rabatt", c.discount, reason)) {
      problems.Add(file, n, "Rabatt", reason);
      return;
    }
    if (row.size() > 3 && !ReadDiscount(row[3], true, "VE-Rabatt", c.pack, reason)) {
      problems.Add(file, n, "VE-Rabatt", reason);
      return;
    }
    AddCondition(in, problems, file, c, seen);
  });
}

// The special price table: number;net price in euros.
void ReadSpecialTable(const std::string& path, int encoding, Inputs& in, ProblemList& problems,
                      std::map<std::string, std::string>& seen) {
  const std::string file = FilePart(path);
  std::string reason;
  ForEachCsvRow(path, encoding, problems, "Artikelnummer;Nettopreis", [&](std::vector<std::string>& row, int64_t n) {
    if (n == 1 && IsHeader(row[0])) return;
    Special s;
    s.line = n;
    s.number = row[0];
    // Euros here, cents in the DATPREIS records: "12,50" becomes 1250.
    if (!ReadPrice(row[1], true, s.netPrice, reason)) {
      problems.Add(file, n, "Nettopreis", reason);
      return;
    }
    AddSpecial(in, problems, file, s, seen);
  });
}

// The whole file's bytes.
std::string DiscountFileBytes(const DiscountBuildOptions& o, int64_t base, const Inputs& in) {
  // The header goes out in this order: free lines, format line, customer, validity. The options
  // are converted from UTF-8 here; the entries are Windows-1252 already and must not be converted
  // again.
  std::vector<std::string> header;
  for (const std::string& line : o.lines) header.push_back(Utf8ToAnsi(line));
  std::string format_line = "F";
  // Without a base discount the line is a bare "F"; 1550 makes it "F 1550".
  if (base > 0) {
    format_line += ' ';
    format_line += std::to_string(base);
  }
  header.push_back(format_line);
  header.push_back(Utf8ToAnsi(o.customer));
  header.push_back(Utf8ToAnsi(o.valid));
  std::vector<tools::DiscountFileEntry> entries;
  entries.reserve(in.conditions.size());
  for (const Condition& c : in.conditions) entries.push_back({c.key, c.description, c.discount, c.pack});
  std::vector<tools::DiscountFileSpecial> specials;
  specials.reserve(in.specials.size());
  for (const Special& s : in.specials) specials.push_back({s.number, s.netPrice});
  return tools::DiscountFileText(header, entries, specials);
}

// A header text: one line, not the separator.
bool HeaderTextOk(const std::string& text) {
  // A line break would turn one text into two header lines and shift those after it. Trimming
  // catches the separator with blanks around it; inside a longer text it is allowed.
  return text.find_first_of("\r\n") == std::string::npos && Trim(text) != ":RABATT";
}

}  // namespace

// Options checked, inputs read, file written and put in place, check run.
int RunBuildDiscount(const DiscountBuildOptions& o, std::ostream& out, std::ostream& err) {
  if (!o.overwrite && FileExists(o.out)) {
    err << FilePart(o.out) << " besteht schon: nichts geschrieben (--overwrite ersetzt sie)\n";
    return 2;
  }
  std::vector<std::string> texts = o.lines;
  texts.push_back(o.customer);
  texts.push_back(o.valid);
  for (const std::string& text : texts) {
    if (!HeaderTextOk(text)) {
      err << "Kopftext \"" << text << "\" ungültig (Zeilenumbruch oder \":RABATT\"): nichts geschrieben\n";
      return 2;
    }
  }
  int64_t base = 0;
  std::string reason;
  if (!ReadDiscount(o.baseDiscount, true, "Grundrabatt", base, reason)) {
    err << reason << ": nichts geschrieben\n";
    return 2;
  }

  ProblemList problems(err, o.skipBad);
  Inputs in;
  std::map<std::string, std::string> seen_specials;
  if (!o.rab.empty()) {
    ReadRab(o.rab, in, problems);
    for (const std::string& path : o.datpreis) ReadDatpreis(path, in, problems, seen_specials);
  } else {
    ReadConditionTable(o.conditions, o.csvEncoding, in, problems);
    if (!o.specialPrices.empty()) ReadSpecialTable(o.specialPrices, o.csvEncoding, in, problems, seen_specials);
  }
  // The inputs are read to the end before this decision, so the count covers all files of the run.
  // skipBad tolerates bad entries but not a fatal problem.
  if (problems.fatal() || (problems.count() > 0 && !o.skipBad)) {
    err << "Nichts geschrieben: " << problems.count() << " Fehler in der Eingabe\n";
    return 2;
  }

  OutputSet outputs;
  File* file = outputs.Begin(o.out);
  std::string error;
  // The order is needed: the pointer is tested before use, and Commit runs only after a successful
  // write. On failure `outputs` goes out of scope uncommitted and removes the temporary file. An
  // empty `error` means Begin or Write failed, since Commit sets a text whenever it returns false.
  if (file == nullptr || !file->Write(DiscountFileBytes(o, base, in)) || !outputs.Commit(error)) {
    err << "Nichts geschrieben: " << (error.empty() ? FilePart(o.out) + " kann nicht angelegt werden" : error) << "\n";
    return 2;
  }
  out << "Geschrieben: " << o.out << " (Kunde " << o.customer << ", " << in.conditions.size()
      << " Konditionsgruppen, " << in.specials.size() << " Sonderpreise";
  if (base > 0) out << ", Grundrabatt " << base << " Hundertstel-%";
  out << ")\n";
  if (!in.ignored.empty()) {
    out << "Übergangen:";
    for (const auto& [kind, n] : in.ignored) out << " " << n << " " << kind << (n == 1 ? "-Satz" : "-Sätze");
    out << "\n";
  }
  if (problems.count() > 0) out << "Übersprungen: " << problems.count() << " fehlerhafte Zeilen\n";
  int checked = 0;
  // Runs after Commit because RunCheck is given the path of the finished file. A bad result does
  // not take the file back; it only changes the exit code.
  if (!o.catalogFolder.empty()) {
    CheckOptions check;
    check.folder = o.catalogFolder;
    check.discounts.push_back(o.out);
    check.maxListed = 20;
    out << "Prüfung mit dem Katalog " << o.catalogFolder << ":\n";
    checked = RunCheck(check, out);
  }
  // 2 was returned earlier whenever nothing was written. 1 means the file is in place but problems
  // were counted or the check returned nonzero; 0 means neither.
  return (checked != 0 || problems.count() > 0) ? 1 : 0;
}

}  // namespace quendrik::cli
