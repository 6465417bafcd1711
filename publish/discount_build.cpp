// The discount file builder: reads the conditions and special prices,
// checks every entry, writes the file beside its target and renames it.
#include "publish/discount_build.h"

#include <cctype>
#include <map>

#include "catalog/article_file.h"
#include "catalog/article_numbers.h"
#include "catalog/file_names.h"
#include "datanorm/datanorm.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/system.h"
#include "platform/text.h"
#include "pricing/format.h"
#include "publish/check.h"
#include "publish/input_text.h"
#include "publish/output_files.h"
#include "publish/discount_file_writer.h"

namespace quendrik::publish {

namespace {

constexpr int64_t kMaxDiscount = 9999;       // four columns: 99,99 %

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
  std::map<char, int64_t> ignored;
  ArticleFile* catalogue = nullptr;  // with --catalog: numbers of more than 10 characters looked up
};

// A discount file names an article by its number in Artikel.dat: for a
// number of more than 10 characters (Windows-1252), the number there of
// the catalogue's article with that delivered number; else the number as
// it is.
std::string FileNumberOf(const Inputs& in, const std::string& number) {
  if (number.size() <= 10 || in.catalogue == nullptr) return number;
  const int64_t r = FindArticle(*in.catalogue, AnsiToUtf8(number));
  Article article;
  if (r < 0 || !ReadArticleRecord(*in.catalogue, r, article)) return number;
  ParseArticle(article);
  return Utf8ToAnsi(article.fileNumber);
}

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
    seen[c.key] = c.line;
    in.conditions.push_back(c);
  }
}

// Checks a special price and keeps it.
void AddSpecial(Inputs& in, ProblemList& problems, const std::string& file, Special s,
                std::map<std::string, std::string>& seen) {
  s.number = FileNumberOf(in, Trim(s.number));
  const std::string where = file + ", Zeile " + std::to_string(s.line);
  if (s.number.empty()) {
    problems.Add(file, s.line, "Artikelnummer", "Artikelnummer fehlt");
  } else if (s.number.size() > 10) {
    problems.Add(file, s.line, "Artikelnummer", "Artikelnummer " + Quoted(s.number) + " länger als 10 Zeichen");
  } else if (s.netPrice == 0) {
    problems.Add(file, s.line, "Nettopreis", "Nettopreis 0 gilt nicht als Sonderpreis");
  } else if (const auto it = seen.find(s.number); it != seen.end()) {
    problems.Add(file, s.line, "Artikelnummer", "Artikelnummer " + Quoted(s.number) + " doppelt (zuerst in " + it->second + ")");
  } else {
    seen[s.number] = where;
    in.specials.push_back(s);
  }
}

// DATANORM.RAB: R records of the file's version.
void ReadRab(const std::string& path, int encoding, Inputs& in, ProblemList& problems) {
  const std::string file = FilePart(path);
  DatanormInput input;
  if (!input.Open(path, ChosenEncoding(encoding), problems)) return;
  std::map<std::string, int64_t> seen;
  std::vector<std::string_view> f;
  std::string line, reason;
  int64_t n = 0, offset = 0;
  datanorm::DiscountRecord record;
  while (input.Next(line, n, offset)) {
    if (line[0] != 'R') {
      ++in.ignored[line[0]];
      continue;
    }
    datanorm::SplitFields(line, f);
    if (!datanorm::ReadDiscount(f, input.kind().version, record, reason)) {
      problems.Add(file, n, "Rabatt", reason);
      continue;
    }
    if (record.discount > kMaxDiscount) {
      problems.Add(file, n, "Rabatt", "Rabatt von " + std::to_string(record.discount / 100) + " % ist über 99,99 %");
      continue;
    }
    Condition c;
    c.line = n;
    c.key = record.group;
    c.description = record.description;
    c.discount = record.discount;
    // The pack discount after the description is this system's own
    // addition to version 4 files.
    if (input.kind().version == datanorm::Version::V4 && !record.rest.empty() &&
        !ReadDiscount(record.rest[0], false, "VE-Rabatt", c.pack, reason)) {
      problems.Add(file, n, "VE-Rabatt", reason);
      continue;
    }
    AddCondition(in, problems, file, c, seen);
  }
}

// The price chosen so far for one article of the DATPREIS files.
struct PriceChoice {
  int64_t net = 0;
  bool explicitNet = false;  // a net block (not a list price after discounts)
  std::string where;         // file and line, for messages
  size_t special = 0;        // its place in Inputs::specials
};

// What the DATPREIS files held besides special prices, for the summary.
struct PriceCounts {
  int64_t listOnly = 0;     // list prices without discount: the group discount applies
  int64_t otherMarks = 0;   // blocks of other price marks
  int64_t replaced = 0;     // list prices after discounts that a net block replaced
};

// DATPREIS: P records of the file's version. A net block gives the special
// price; a list block with discounts the net price after them, unless the
// article has a net block; a list block without discount none. Two
// different prices of the same kind for one article are an error.
void ReadDatpreis(const std::string& path, int encoding, Inputs& in, ProblemList& problems,
                  std::map<std::string, PriceChoice>& chosen, PriceCounts& counts) {
  const std::string file = FilePart(path);
  DatanormInput input;
  if (!input.Open(path, ChosenEncoding(encoding), problems)) return;
  std::vector<std::string_view> f;
  std::vector<datanorm::PriceBlock> blocks;
  std::string line, reason;
  int64_t n = 0, offset = 0;
  while (input.Next(line, n, offset)) {
    if (line[0] != 'P') {
      ++in.ignored[line[0]];
      continue;
    }
    datanorm::SplitFields(line, f);
    if (!datanorm::ReadPrices(f, input.kind().version, blocks, reason)) {
      problems.Add(file, n, "Satz", reason);
      continue;
    }
    for (const datanorm::PriceBlock& block : blocks) {
      datanorm::BlockMeaning meaning = datanorm::BlockMeaning::Other;
      int64_t net = 0;
      if (!datanorm::BlockNetPrice(block, meaning, net, reason)) {
        problems.Add(file, n, "Nettopreis", reason);
        continue;
      }
      if (meaning == datanorm::BlockMeaning::Other) {
        ++counts.otherMarks;
        continue;
      }
      if (meaning == datanorm::BlockMeaning::ListOnly) {
        ++counts.listOnly;
        continue;
      }
      const std::string number = FileNumberOf(in, block.number);
      if (number.size() > 10) {
        problems.Add(file, n, "Artikelnummer", "Artikelnummer " + Quoted(number) + " länger als 10 Zeichen");
        continue;
      }
      if (net == 0) {
        problems.Add(file, n, "Nettopreis", Quoted(number) + ": Nettopreis 0 gilt nicht als Sonderpreis");
        continue;
      }
      if (net > block.price) {
        problems.Warn(file, n, "Nettopreis",
                      Quoted(number) + ": Nettopreis " + std::to_string(net) + " Cent über dem Listenpreis " +
                          std::to_string(block.price) + " Cent");
      }
      const bool explicit_net = meaning == datanorm::BlockMeaning::Net;
      const std::string where = file + ", Zeile " + std::to_string(n);
      const auto it = chosen.find(number);
      if (it == chosen.end()) {
        chosen[number] = {net, explicit_net, where, in.specials.size()};
        in.specials.push_back({number, net, n});
        continue;
      }
      PriceChoice& c = it->second;
      if (explicit_net && !c.explicitNet) {
        ++counts.replaced;
        c = {net, true, where, c.special};
        in.specials[c.special].netPrice = net;
        in.specials[c.special].line = n;
      } else if (explicit_net == c.explicitNet && net != c.net) {
        problems.Add(file, n, "Nettopreis",
                     Quoted(number) + ": zweiter Nettopreis " + std::to_string(net) + " Cent (zuerst " +
                         std::to_string(c.net) + " Cent in " + c.where + ")");
      } else if (!explicit_net && c.explicitNet) {
        ++counts.replaced;
      }
    }
  }
}

// Whether the first row of a table is a header: its first cell names a column.
bool IsHeader(const std::string& first_cell) {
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
    if (!ReadPrice(row[1], true, s.netPrice, reason)) {
      problems.Add(file, n, "Nettopreis", reason);
      return;
    }
    AddSpecial(in, problems, file, s, seen);
  });
}

// The whole file's bytes.
std::string DiscountFileBytes(const DiscountBuildOptions& o, int64_t base, const Inputs& in) {
  std::vector<std::string> header;
  for (const std::string& line : o.lines) header.push_back(Utf8ToAnsi(line));
  std::string format_line = "F";
  if (base > 0) {
    format_line += ' ';
    format_line += std::to_string(base);
  }
  header.push_back(format_line);
  header.push_back(Utf8ToAnsi(o.customer));
  header.push_back(Utf8ToAnsi(o.valid));
  std::vector<publish::DiscountFileEntry> entries;
  entries.reserve(in.conditions.size());
  for (const Condition& c : in.conditions) entries.push_back({c.key, c.description, c.discount, c.pack});
  std::vector<publish::DiscountFileSpecial> specials;
  specials.reserve(in.specials.size());
  for (const Special& s : in.specials) specials.push_back({s.number, s.netPrice});
  return publish::DiscountFileText(header, entries, specials);
}

// A header text: one line, not the separator.
bool HeaderTextOk(const std::string& text) {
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
  ArticleFile catalogue;
  if (!o.catalogFolder.empty() &&
      OpenArticleFile(catalogue, WithTrailingSlash(o.catalogFolder) + kArticleFileName)) {
    in.catalogue = &catalogue;
  }
  std::map<std::string, std::string> seen_specials;
  std::map<std::string, PriceChoice> chosen;
  PriceCounts price_counts;
  if (!o.rab.empty()) {
    ReadRab(o.rab, o.csvEncoding, in, problems);
    for (const std::string& path : o.datpreis) {
      ReadDatpreis(path, o.csvEncoding, in, problems, chosen, price_counts);
    }
  } else {
    ReadConditionTable(o.conditions, o.csvEncoding, in, problems);
    if (!o.specialPrices.empty()) ReadSpecialTable(o.specialPrices, o.csvEncoding, in, problems, seen_specials);
  }
  problems.EndList();
  if (problems.fatal() || (problems.count() > 0 && !o.skipBad)) {
    err << "Nichts geschrieben: " << FormatCount(problems.count()) << " Fehler in der Eingabe\n";
    return 2;
  }

  OutputSet outputs;
  File* file = outputs.Begin(o.out);
  std::string error;
  if (file == nullptr || !file->Write(DiscountFileBytes(o, base, in)) || !outputs.Commit(error)) {
    if (error.empty()) error = outputs.Problem();
    err << "Nichts geschrieben: " << (error.empty() ? FilePart(o.out) + " kann nicht angelegt werden" : error) << "\n";
    return 2;
  }
  out << "Geschrieben: " << o.out << " (Kunde " << o.customer << ", " << FormatCount(static_cast<int64_t>(in.conditions.size()))
      << " Konditionsgruppen, " << FormatCount(static_cast<int64_t>(in.specials.size())) << " Sonderpreise";
  if (base > 0) out << ", Grundrabatt " << base << " Hundertstel-%";
  out << ")\n";
  if (!in.ignored.empty()) {
    out << "Übergangen:";
    for (const auto& [kind, n] : in.ignored) out << " " << FormatCount(n) << " " << kind << (n == 1 ? "-Satz" : "-Sätze");
    out << "\n";
  }
  if (price_counts.listOnly > 0) {
    out << "Listenpreise ohne Rabatt: " << FormatCount(price_counts.listOnly)
        << " (kein Sonderpreis, es gilt der Rabatt der Konditionsgruppe)\n";
  }
  if (price_counts.replaced > 0) {
    out << "Listenpreise mit Rabatt, für die ein Nettopreis gilt: " << FormatCount(price_counts.replaced) << "\n";
  }
  if (price_counts.otherMarks > 0) {
    out << "Preise anderer Preiskennzeichen übergangen: " << FormatCount(price_counts.otherMarks) << "\n";
  }
  if (problems.count() > 0) out << "Übersprungen: " << FormatCount(problems.count()) << " fehlerhafte Zeilen\n";
  int checked = 0;
  if (!o.catalogFolder.empty()) {
    CheckOptions check;
    check.folder = o.catalogFolder;
    check.discounts.push_back(o.out);
    check.maxListed = 20;
    out << "Prüfung mit dem Katalog " << o.catalogFolder << ":\n";
    checked = RunCheck(check, out);
  }
  if (checked == 2) return 2;
  return (checked != 0 || problems.count() > 0 || problems.warnings() > 0) ? 1 : 0;
}

}  // namespace quendrik::publish
