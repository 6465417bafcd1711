// The catalogue check. Every file is read by the reader the program uses;
// the article file in one forward pass through its record window. Kept
// per article: a hash of its number with the record, 8 bytes in all,
// sorted after the pass to find duplicates, whose numbers are then read
// again (check_numbers.h); per product group: its first record.
#include "publish/check.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <string_view>

#include "catalog/article_file.h"
#include "catalog/company_files.h"
#include "catalog/file_names.h"
#include "catalog/group_file.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/file_switch.h"
#include "platform/text.h"
#include "platform/textfile.h"
#include "pricing/discount_file.h"
#include "publish/check_numbers.h"
#include "pricing/format.h"

namespace quendrik::publish {

namespace {

constexpr int64_t kFullDiscount = 10000;  // 100 %
// Records in a row that begin with a zero byte after which the article
// file is taken for no catalogue at all (a catalogue followed by zeros, a
// disk image): 1000 records, 121 KB.
constexpr int64_t kZeroRunLimit = 1000;

// The problems found, and the counts of all of them.
// Only the listed ones are kept, so a shifted article file does not fill
// the memory with millions of messages.
struct Findings {
  std::vector<Problem> problems;  // the first `limit` problems
  int64_t limit = -1;             // -1: keep all
  int64_t errors = 0;
  int64_t warnings = 0;

  // Counts one problem and keeps it while fewer than `limit` are kept.
  void Add(std::string file, bool is_record, int64_t position, std::string field,
           Severity severity, std::string message) {
    (severity == Severity::Error ? errors : warnings) += 1;
    if (limit >= 0 && static_cast<int64_t>(problems.size()) >= limit) return;
    problems.push_back({std::move(file), is_record, position, std::move(field), severity,
                        std::move(message)});
  }
  // All problems counted, listed or not.
  int64_t Total() const { return errors + warnings; }
};

// What the article pass leaves for the later checks.
struct ArticleFacts {
  bool opened = false;
  int64_t count = 0;                         // ArticleCount
  std::map<std::string, int64_t> firstRun;   // group code -> first record of its first run
  ArticleNumbers numbers{0};                 // sorted after the pass
};

// The trimmed article number of record `n`, read again on its own: the
// first bytes RecordBytes gives (cut at a zero byte and at the size taken
// at opening), without loading the record window.
std::string NumberOfRecord(const ArticleFile& file, int64_t n) {
  char bytes[kArticleNumberLen] = {};
  const int64_t offset = n * kRecordLength;
  const int64_t want = std::clamp<int64_t>(file.size - offset, 0, kArticleNumberLen);
  int64_t got = 0;
  if (file.inMemory) {
    got = std::clamp<int64_t>(static_cast<int64_t>(file.memory.size()) - offset, 0, want);
    if (got > 0) std::memcpy(bytes, file.memory.data() + offset, static_cast<size_t>(got));
  } else {
    got = std::clamp<int64_t>(file.file.ReadAt(offset, bytes, want), 0, want);
  }
  std::string_view number(bytes, static_cast<size_t>(got));
  number = number.substr(0, number.find('\0'));
  return std::string(TrimBlanks(number));
}

// Whether `text`, blanks at both ends removed, is empty or an optional sign
// followed by decimal digits only (ParseInteger reads it whole).
bool IsPlainNumber(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty()) return true;
  if (text[0] == '+' || text[0] == '-') text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number for messages.
std::string Num(int64_t value) { return std::to_string(value); }

// Checks the bytes of record `n` and its fields; collects its number and
// group code run.
void CheckRecord(ArticleFile& file, int64_t n, const std::set<std::string>& leaf_codes,
                 const std::string& notice_keys,
                 std::string& previous_code, ArticleFacts& facts, Findings& f) {
  const std::string_view r = RecordBytes(file, n);
  const int64_t rec = n + 1;
  const bool last = (n + 1) * kRecordLength >= file.size;
  if (static_cast<int64_t>(r.size()) < kRecordLength && n * kRecordLength + static_cast<int64_t>(r.size()) < file.size) {
    f.Add(kArticleFileName, true, rec, "Satz", Severity::Error,
          "Nullbyte an Position " + Num(static_cast<int64_t>(r.size()) + 1) +
              ": die Felder ab dort werden leer gelesen");
  } else if (static_cast<int64_t>(r.size()) == kRecordLength && r.substr(kRecordDataLength) != "\r\n") {
    f.Add(kArticleFileName, true, rec, "Zeilenende", Severity::Error,
          "Satz ist nicht 119 Zeichen + CR LF: die folgenden Felder sind verschoben");
  } else if (last && static_cast<int64_t>(r.size()) != kRecordLength) {
    f.Add(kArticleFileName, true, rec, "Zeilenende", Severity::Warning,
          "Letzter Satz ohne CR LF: er zählt nicht zu den Artikeln der Datei");
  }
  const std::string_view data = r.substr(0, std::min<size_t>(r.size(), kRecordDataLength));
  // The first CR or LF: two memchr over the record, not one per byte.
  const void* cr = std::memchr(data.data(), '\r', data.size());
  const void* lf = std::memchr(data.data(), '\n', data.size());
  const char* first_break = static_cast<const char*>(
      cr && lf ? std::min(cr, lf) : (cr ? cr : lf));
  if (first_break) {
    const size_t line_break = static_cast<size_t>(first_break - data.data());
    f.Add(kArticleFileName, true, rec, "Satz", Severity::Error,
          "Zeilenumbruch an Position " + Num(static_cast<int64_t>(line_break) + 1) +
              ": die Suche und das Dateiformat stimmen nicht mehr");
  }

  const std::string_view price = TrimLeadingBlanks(ByteSubstr(data, kListPricePos, kListPriceLen));
  if (!IsPlainNumber(price)) {
    f.Add(kArticleFileName, true, rec, "Listenpreis", Severity::Error,
          "Listenpreis \"" + AnsiToUtf8(price) + "\" nicht numerisch, gelesen als " +
              Num(ParseInteger32(price)) + " Cent (0: Preis auf Anfrage)");
  }
  const std::string_view unit_code = ByteSubstr(data, kPriceUnitCodePos, 1);
  if (!unit_code.empty() && unit_code != " " && !(unit_code[0] >= '0' && unit_code[0] <= '9')) {
    f.Add(kArticleFileName, true, rec, "Preiseinheit", Severity::Warning,
          "Preiseinheit \"" + AnsiToUtf8(unit_code) + "\" nicht numerisch: Preis gilt je 1 Einheit");
  }
  const std::string_view pack = TrimLeadingBlanks(ByteSubstr(data, kPackUnitPos, kPackUnitLen));
  if (!IsPlainNumber(pack)) {
    f.Add(kArticleFileName, true, rec, "Verpackungseinheit", Severity::Warning,
          "Verpackungseinheit \"" + AnsiToUtf8(pack) + "\" nicht numerisch: falsches VE-Angebot");
  }
  const std::string_view type = ByteSubstr(data, kPriceTypePos, 1);
  if (type != " " && type != "R" && type != "W" && type != "K" &&
      (type.empty() || notice_keys.find(type[0]) == std::string::npos)) {
    f.Add(kArticleFileName, true, rec, "Preisart", Severity::Warning,
          "Preisart \"" + AnsiToUtf8(type) +
              "\" unbekannt und ohne Hinweis in Hinweise.txt: Preis wie bei Preisart leer");
  }

  const std::string_view code_bytes = ByteSubstr(data, kGroupCodePos, kGroupCodeLen);
  if (code_bytes != previous_code) {
    const std::string code(code_bytes);
    if (!leaf_codes.count(code)) {
      f.Add(kArticleFileName, true, rec, "Warengruppe", Severity::Error,
            "Warengruppe \"" + AnsiToUtf8(code) +
                "\" fehlt in Wgruppen.str: Artikel erscheint in keiner Liste");
    } else if (facts.firstRun.count(code)) {
      f.Add(kArticleFileName, true, rec, "Warengruppe", Severity::Error,
            "Artikel der Warengruppe \"" + AnsiToUtf8(code) + "\" liegen nicht zusammen (erster Block ab Satz " +
                Num(facts.firstRun[code] + 1) + "): Artikel erscheint in keiner Liste");
    }
    facts.firstRun.emplace(code, n);
    previous_code = code;
  }
  const std::string_view number = TrimBlanks(ByteSubstr(data, kArticleNumberPos, kArticleNumberLen));
  facts.numbers.Add(number, n);
}

// Whether record `n` begins a run of kZeroRunLimit records (or all that
// are left, when fewer) that begin with a zero byte, while the record
// before it does not. Only the start of a run looks ahead, so the whole
// pass stays linear.
bool StartsZeroRun(ArticleFile& file, int64_t n) {
  const auto zero_start = [&file](int64_t m) {
    const std::string_view r = RecordBytes(file, m);
    return r.empty() && (m + 1) * kRecordLength <= file.size;
  };
  if (!zero_start(n) || (n > 0 && zero_start(n - 1))) return false;
  int64_t run = 1;
  while (run < kZeroRunLimit && RecordExists(file, n + run) && zero_start(n + run)) ++run;
  return run == kZeroRunLimit;
}

// Opens `file`, validates and scans it once; then reports duplicate
// article numbers (the first record wins in every lookup). The file stays
// open for the lookups of HasArticle.
ArticleFacts CheckArticles(ArticleFile& file, const std::string& folder, const GroupTree& groups,
                           const std::string& notice_keys, Findings& f) {
  ArticleFacts facts;
  if (!OpenArticleFile(file, folder + kArticleFileName)) {
    f.Add(kArticleFileName, false, 0, "", Severity::Error, "Datei fehlt: das Programm startet nicht");
    return facts;
  }
  facts.opened = true;
  facts.count = ArticleCount(file);
  if (!ValidateArticleFile(file)) {
    f.Add(kArticleFileName, true, 1, "Satz", Severity::Error,
          "Erste Zeile nicht 119 Zeichen lang: \"Ungültiges Artikeldateiformat\", das Programm endet");
  }
  const int64_t rest = file.size % kRecordLength;
  if (rest != 0 && rest != kRecordDataLength) {
    f.Add(kArticleFileName, false, 0, "Dateigröße", Severity::Error,
          "Größe " + Num(file.size) + " ist kein Vielfaches von 121: Satzgrenzen verschoben");
  }
  if (FileExists(folder + kNumberFileName) && !file.deliveredNumbers.usable) {
    f.Add(kNumberFileName, false, 0, "", Severity::Warning,
          "passt nicht zu Artikel.dat (Aufbau, Größe oder Zahl der Sätze): Nummern mit mehr als 10 Zeichen "
          "und EANs werden nicht gefunden");
  }
  std::set<std::string> leaf_codes;
  for (const ProductGroup& g : groups) {
    if (g.code.size() == kLeafCodeLength && g.code != kEndOfCatalogueCode) leaf_codes.insert(g.code);
  }
  std::string previous_code = std::string(1, '\0');
  facts.numbers = ArticleNumbers(file.recordsBegun);
  for (int64_t n = 0; RecordExists(file, n); ++n) {
    if (StartsZeroRun(file, n)) {
      f.Add(kArticleFileName, true, n + 1, "Satz", Severity::Error,
            "Ab hier " + FormatCount(kZeroRunLimit) + " und mehr Sätze aus Nullbytes: keine Artikeldatei, "
            "Prüfung der Artikel abgebrochen (" + FormatCount(n) + " von " + FormatCount(facts.count) +
                " Sätzen geprüft)");
      break;
    }
    CheckRecord(file, n, leaf_codes, notice_keys, previous_code, facts, f);
  }

  // In the order of the numbers, then records; only as many as can still
  // be listed are kept, the others only counted.
  facts.numbers.Sort();
  const int64_t room =
      f.limit < 0 ? -1 : std::max<int64_t>(f.limit - static_cast<int64_t>(f.problems.size()), 0);
  int64_t duplicates = 0;
  const std::vector<DuplicateNumber> listed = facts.numbers.Duplicates(
      [&file](int64_t record) { return NumberOfRecord(file, record); }, room, duplicates);
  for (const DuplicateNumber& d : listed) {
    const std::string number(d.number.data(), strnlen(d.number.data(), d.number.size()));
    f.Add(kArticleFileName, true, d.record + 1, "Artikelnummer", Severity::Warning,
          "Artikelnummer \"" + AnsiToUtf8(number) + "\" doppelt: es gilt Satz " +
              Num(d.winner + 1) + ", dieser Satz wird nie gefunden");
  }
  f.warnings += duplicates - static_cast<int64_t>(listed.size());
  return facts;
}

// Checks the group entries against what the article pass found.
void CheckGroups(const GroupTree& groups, const ArticleFacts& facts, Findings& f) {
  bool end_marker = false;
  for (size_t i = 1; i < groups.size(); ++i) {
    const ProductGroup& g = groups[i];
    const int64_t line = static_cast<int64_t>(i);
    if (g.code == kEndOfCatalogueCode) {
      end_marker = true;
      if (facts.opened && g.firstRecord != facts.count) {
        f.Add(kGroupFileName, false, line, "Satznummer", Severity::Warning,
              "Endmarke zeigt auf Satz " + Num(g.firstRecord + 1) + ", die Artikeldatei hat " +
                  Num(facts.count) + " Sätze: die letzte Gruppe wird falsch begrenzt");
      }
      break;
    }
    if (g.code.size() != kLeafCodeLength || !facts.opened) continue;
    const auto run = facts.firstRun.find(g.code);
    if (run == facts.firstRun.end()) {
      f.Add(kGroupFileName, false, line, "Code", Severity::Warning,
            "Warengruppe \"" + AnsiToUtf8(g.code) + "\" hat keine Artikel: leere Liste");
    } else if (g.firstRecord < 0 || g.firstRecord >= facts.count) {
      f.Add(kGroupFileName, false, line, "Satznummer", Severity::Error,
            "Satznummer " + Num(int64_t{g.firstRecord} + 1) +
                " liegt außerhalb der Artikeldatei: Gruppe zeigt keine Artikel");
    } else if (run->second != g.firstRecord) {
      f.Add(kGroupFileName, false, line, "Satznummer", Severity::Error,
            "Satznummer " + Num(int64_t{g.firstRecord} + 1) + " ist nicht der erste Artikel der Gruppe (Satz " +
                Num(run->second + 1) + "): die Liste zeigt falsche oder keine Artikel");
    }
  }
  if (!end_marker) {
    f.Add(kGroupFileName, false, 0, "Endmarke", Severity::Warning,
          "Endmarke \"?????\" fehlt: das Ende der letzten Gruppe ist das Dateiende");
  }
}

// Whether the catalogue holds the article number: some record of the open
// article file has it.
bool HasArticle(const ArticleFacts& facts, const ArticleFile& file, const std::string& number_utf8) {
  const std::string ansi = Utf8ToAnsi(number_utf8);
  if (ansi.size() > 10) return false;
  return facts.numbers.Contains(ansi, [&file](int64_t record) { return NumberOfRecord(file, record); });
}

// Checks one discount file: header line 6 and 7, the separator, the body.
void CheckDiscount(const std::string& path, const BranchFile& branch, const ArticleFacts& facts,
                   const ArticleFile& articles, Findings& f) {
  DiscountFile d;
  ReadDiscountHeader(d, path);
  if (!d.reader.IsOpen()) {
    f.Add(path, false, 0, "", Severity::Error, "Datei kann nicht geöffnet werden: nur Listenpreise");
    return;
  }
  if (!DiscountFileIsValid(d, branch)) {
    f.Add(path, false, 7, "Kundennummer", Severity::Error,
          "Kundennummer \"" + HeaderLine(d, 7) + "\" passt nicht zur Kennung \"" + branch.companyLines[0] +
              "\" in Quendrik.dat: \"Ungültige Rabattdatei\", das Programm endet");
  }
  LoadDiscountBody(d);
  std::vector<std::string> lines;
  ReadTextLines(path, lines);
  const size_t entries = d.groupDiscounts.size() + d.specialPrices.size();
  const size_t body_start = lines.size() >= entries ? lines.size() - entries : 0;
  if (body_start == 0 || TrimBlanks(lines[body_start - 1]) != ":RABATT") {
    f.Add(path, false, static_cast<int64_t>(body_start), ":RABATT", Severity::Warning,
          "Trennzeile \":RABATT\" fehlt: Zeilen nach der zehnten gelten als Konditionen");
  }
  const std::string& line6 = d.formatLine;
  if (!line6.empty()) {
    const std::string rest(TrimBlanks(std::string_view(line6).substr(1)));
    if ((line6[0] >= '0' && line6[0] <= '9') || line6[0] == '+' || line6[0] == '-') {
      f.Add(path, false, 6, "Grundrabatt", Severity::Warning,
            "Erstes Zeichen \"" + line6.substr(0, 1) + "\" gilt als Formatkennung: Grundrabatt gelesen als " +
                Num(d.baseDiscount));
    }
    if (!IsPlainNumber(rest)) {
      f.Add(path, false, 6, "Grundrabatt", Severity::Warning,
            "Grundrabatt \"" + rest + "\" nicht numerisch, gelesen als " + Num(d.baseDiscount));
    }
    if (d.baseDiscount < 0 || d.baseDiscount > kFullDiscount) {
      f.Add(path, false, 6, "Grundrabatt", Severity::Error,
            "Grundrabatt " + Num(d.baseDiscount) + " außerhalb 0 bis 100 %: falsche Nettopreise");
    }
  }

  std::map<std::string, int64_t> seen;
  size_t gi = 0;
  for (size_t i = body_start; i < lines.size(); ++i) {
    const int64_t line = static_cast<int64_t>(i) + 1;
    const DiscountBodyFields fields = SplitDiscountBodyLine(lines[i], d.semicolonFormat);
    if (fields.specialPrice) {
      if (!IsPlainNumber(fields.netPrice)) {
        f.Add(path, false, line, "Nettopreis", Severity::Warning,
              "Nettopreis \"" + fields.netPrice + "\" nicht numerisch, gelesen als " +
                  Num(ParseInteger32(fields.netPrice)));
      }
      if (facts.opened && !HasArticle(facts, articles, fields.articleNumber)) {
        f.Add(path, false, line, "Artikelnummer", Severity::Warning,
              "Artikel \"" + fields.articleNumber + "\" nicht im Katalog: Sonderpreis wirkt nie");
      }
      continue;
    }
    if (gi >= d.groupDiscounts.size()) break;
    const GroupDiscount& entry = d.groupDiscounts[gi++];
    for (const auto& [text, name] : {std::pair{fields.discount, "Rabatt"},
                                     std::pair{fields.packDiscount, "VE-Rabatt"}}) {
      if (!IsPlainNumber(text)) {
        f.Add(path, false, line, name, Severity::Warning,
              std::string(name) + " \"" + text + "\" nicht numerisch, gelesen als " +
                  Num(ParseInteger32(text)));
      }
    }
    // A pack discount left out (0) takes the discount; only a given one is judged.
    const bool pack_given = ParseInteger32(fields.packDiscount) != 0;
    for (const auto& [value, name] : {std::pair{entry.discount, "Rabatt"},
                                      std::pair{entry.packDiscount, "VE-Rabatt"}}) {
      if (name[0] == 'V' && !pack_given) continue;
      if (value < 0 || value > kFullDiscount) {
        f.Add(path, false, line, name, Severity::Error,
              std::string(name) + " " + Num(value) + " außerhalb 0 bis 100 %: falsche Nettopreise");
      }
    }
    if (entry.packDiscount < entry.discount) {
      f.Add(path, false, line, "VE-Rabatt", Severity::Warning,
            "VE-Rabatt kleiner als Rabatt: es wird kein VE-Preis angeboten");
    }
    const auto [it, fresh] = seen.emplace(entry.conditionGroup, line);
    if (!fresh) {
      f.Add(path, false, line, "Konditionsgruppe", Severity::Warning,
            "Konditionsgruppe \"" + entry.conditionGroup + "\" doppelt: es gilt Zeile " +
                Num(it->second) + ", diese Zeile wirkt nie");
    }
  }
}

// Checks the branch, contact and notice files for lines the program does
// not read and branches without a fax number; fills `branch` as read.
void CheckCompanyFiles(const std::string& folder, BranchFile& branch, Findings& f) {
  std::vector<std::string> lines;
  if (!LoadBranchFile(folder + kBranchFileName, branch) ||
      !ReadTextLines(folder + kBranchFileName, lines)) {
    f.Add(kBranchFileName, false, 0, "", Severity::Error, "Datei fehlt: das Programm startet nicht");
  } else {
    const std::string& marker = branch.companyLines[0];
    if (marker != "D" && marker != "A") {
      f.Add(kBranchFileName, false, 1, "Kennung", Severity::Warning,
            "Kennung \"" + marker + "\" ist weder D noch A: Rabattdateien mit Kundennummer gelten als ungültig");
    }
    size_t i = 0;
    size_t company = 0;
    while (i < lines.size() && company < kCompanyLinesRead && !StartsWith(lines[i], "[")) {
      ++i;
      ++company;
    }
    if (i < lines.size() && StartsWith(lines[i], "[")) {
      ++i;
    } else if (i < lines.size()) {
      f.Add(kBranchFileName, false, static_cast<int64_t>(i) + 1, "Firmenzeilen", Severity::Warning,
            "Mehr als 12 Zeilen vor der \"[\"-Zeile: ab hier gelten sie als Verkaufshäuser");
    }
    for (size_t b = 0; i < lines.size(); ++i, ++b) {
      if (b >= kBranchSlots) {
        f.Add(kBranchFileName, false, static_cast<int64_t>(i) + 1, "Verkaufshaus", Severity::Warning,
              Num(static_cast<int64_t>(lines.size() - i)) + " Zeilen nach dem 33. Verkaufshaus werden nicht gelesen");
        break;
      }
      if (BranchField(lines[i], 4).empty()) {
        f.Add(kBranchFileName, false, static_cast<int64_t>(i) + 1, "Faxnummer", Severity::Warning,
              "Verkaufshaus ohne Faxnummer: der Beleg zeigt \"Fax: \" ohne Nummer");
      }
    }
  }

  if (ReadTextLines(folder + kContactFileName, lines)) {
    // Lines before the first ">" line are the file's comment, dropped by design.
    for (size_t i = 0; i < lines.size(); ++i) {
      if (StartsWith(lines[i], ">") && ContactTitle(lines[i]).empty()) {
        f.Add(kContactFileName, false, static_cast<int64_t>(i) + 1, "Titel", Severity::Warning,
              "Eintrag ohne Titel: leere Zeile in der Kontaktauswahl");
      }
    }
  }
  if (ReadTextLines(folder + kNoticeFileName, lines)) {
    std::map<std::string, int64_t> keys;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].empty()) continue;
      const auto [it, fresh] = keys.emplace(lines[i].substr(0, 1), static_cast<int64_t>(i) + 1);
      if (!fresh) {
        f.Add(kNoticeFileName, false, static_cast<int64_t>(i) + 1, "Preisart", Severity::Warning,
              "Hinweis für Preisart \"" + it->first + "\" schon in Zeile " + Num(it->second) +
                  ": diese Zeile wird nie gezeigt");
      }
    }
  }
}

// "Artikel.dat, Satz 5, Listenpreis: Fehler: ..."
void WriteText(const Findings& f, std::ostream& out) {
  const auto listed = static_cast<int64_t>(f.problems.size());
  for (int64_t i = 0; i < listed; ++i) {
    const Problem& p = f.problems[static_cast<size_t>(i)];
    out << p.file;
    if (p.position > 0) out << ", " << (p.isRecord ? "Satz " : "Zeile ") << p.position;
    if (!p.field.empty()) out << ", " << p.field;
    out << ": " << (p.severity == Severity::Error ? "Fehler" : "Warnung") << ": " << p.message << '\n';
  }
  if (listed < f.Total()) {
    out << "(" << FormatCount(f.Total() - listed) << " weitere nicht aufgeführt)\n";
  }
  out << FormatCount(f.errors) << " Fehler, " << FormatCount(f.warnings) << " Warnungen\n";
}

// {"problems":[...],"summary":{"errors":n,"warnings":n}}
void WriteJson(const Findings& f, std::ostream& out) {
  const auto listed = static_cast<int64_t>(f.problems.size());
  out << "{\"problems\":[";
  for (int64_t i = 0; i < listed; ++i) {
    const Problem& p = f.problems[static_cast<size_t>(i)];
    out << (i > 0 ? ",\n" : "\n") << "{\"file\":" << JsonString(p.file) << ",\""
        << (p.isRecord ? "record" : "line") << "\":" << p.position << ",\"field\":" << JsonString(p.field)
        << ",\"severity\":\"" << (p.severity == Severity::Error ? "error" : "warning")
        << "\",\"message\":" << JsonString(p.message) << "}";
  }
  out << "\n],\"summary\":{\"errors\":" << f.errors << ",\"warnings\":" << f.warnings << "}}\n";
}

}  // namespace

// Escapes what JSON requires; UTF-8 passes through.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      static const char* kHex = "0123456789abcdef";
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Company files first (the branch marker is needed for discount files),
// then groups, articles, group entries and discount files.
int RunCheck(const CheckOptions& options, std::ostream& out) {
  Findings f;
  f.limit = options.maxListed;
  // A build killed while it switched the article and group files left a
  // journal: the pair is completed first, so that it is checked whole.
  // A journal that is not the program's own is refused and nothing is
  // touched; the check says so and which files, and fails, as the
  // program's start does.
  SwitchProblem unfinished;
  if (!FinishFileSwitch(options.folder, {kArticleFileName, kGroupFileName}, &unfinished)) {
    std::string text = SwitchProblemText(options.folder, unfinished);
    for (char& c : text) {
      if (c == '\n') c = ' ';
    }
    f.Add(kSwitchJournalName, false, 0, "", Severity::Error,
          text + " Das Programm startet so nicht");
  }
  BranchFile branch;
  if (!options.catalogueOnly) CheckCompanyFiles(options.folder, branch, f);
  GroupTree groups;
  // Read as the program reads it: a file of more lines than its group tree
  // shows keeps the program from starting.
  const GroupFileLoad group_load = LoadProductGroups(options.folder + kGroupFileName, groups, kMaxGroupLines);
  const bool have_groups = group_load == GroupFileLoad::Loaded;
  if (group_load == GroupFileLoad::Missing) {
    f.Add(kGroupFileName, false, 0, "", Severity::Error, "Datei fehlt: das Programm startet nicht");
  } else if (group_load == GroupFileLoad::TooManyLines) {
    static_assert(kMaxGroupLines == 50000, "the text names the bound");
    f.Add(kGroupFileName, false, 0, "", Severity::Error,
          "mehr als 50.000 Zeilen: das Programm startet nicht");
  }
  // Price types with a notice line (one byte each, as the record holds them).
  std::vector<std::string> notices;
  LoadNotices(options.folder + kNoticeFileName, notices);
  std::string notice_keys;
  for (const std::string& line : notices) {
    const std::string key = Utf8ToAnsi(CharSubstr(line, 1, 1));
    if (key.size() == 1) notice_keys += key;
  }
  ArticleFile articles;
  const ArticleFacts facts = CheckArticles(articles, options.folder, groups, notice_keys, f);
  if (have_groups) CheckGroups(groups, facts, f);
  for (const std::string& path : options.discounts) CheckDiscount(path, branch, facts, articles, f);
  CloseArticleFile(articles);

  if (options.json) {
    WriteJson(f, out);
  } else {
    WriteText(f, out);
  }
  return f.errors > 0 ? 2 : (f.warnings > 0 ? 1 : 0);
}

}  // namespace quendrik::publish
