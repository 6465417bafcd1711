#include "app/price_export.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "datanorm/writer.h"
#include "orders/order_file.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/whole_file.h"
#include "pricing/format.h"
#include "pricing/price.h"

namespace quendrik {

namespace {

constexpr int64_t kProgressStep = 4096;            // articles between two progress calls
constexpr size_t kAppendBytes = size_t{1} << 20;   // bytes collected before they are written
constexpr size_t kLeafLength = 5;
constexpr const char* kCsvName = "Preise.csv";

// Cents as euros with a decimal comma ("1234,56"); empty for no price.
std::string Euros(int64_t cents) {
  if (cents <= 0) return {};
  std::string text = std::to_string(cents / 100) + ",";
  const int64_t rest = cents % 100;
  text += static_cast<char>('0' + rest / 10);
  text += static_cast<char>('0' + rest % 10);
  return text;
}

// Hundredths as a number with a decimal comma ("35,50", "2,5" stays "2,50").
std::string Hundredths(int64_t value) { return value == 0 ? "0" : Euros(value); }

// A CSV cell: in double quotes when it holds ";" or a quote.
std::string Cell(const std::string& text) {
  if (text.find_first_of(";\"") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

// Field `pos`/`len` (1-based) of a record; shorter where the record ends.
std::string_view RecordField(std::string_view record, int64_t pos, int64_t len) {
  const auto from = static_cast<size_t>(pos - 1);
  if (from >= record.size()) return {};
  return record.substr(from, std::min(static_cast<size_t>(len), record.size() - from));
}

// One file of the export: written through a whole-file writer in blocks.
struct Output {
  std::string path;
  WholeFileWriter writer;
  std::string pending;
  // Text as it is (UTF-8) or in code page 850 (Windows-1252 given).
  bool Write(std::string_view bytes, bool cp850) {
    if (cp850) {
      AppendAnsiAsCp850(bytes, pending);
    } else {
      pending += bytes;
    }
    if (pending.size() < kAppendBytes) return true;
    const bool ok = writer.Append(pending);
    pending.clear();
    return ok;
  }
  bool Finish() {
    const bool ok = pending.empty() || writer.Append(pending);
    pending.clear();
    return ok;
  }
};

// The main group of a leaf: the longest upper-level code of the tree that
// begins it.
class MainGroups {
 public:
  explicit MainGroups(const GroupTree& groups) {
    for (const ProductGroup& g : groups) {
      if (!g.code.empty() && g.code.size() < kLeafLength) upper_.insert(g.code);
    }
  }
  const std::string& Of(const std::string& leaf) {
    if (leaf == last_leaf_) return last_main_;
    last_leaf_ = leaf;
    last_main_.clear();
    for (size_t n = std::min(leaf.size(), kLeafLength - 1); n > 0; --n) {
      if (upper_.count(leaf.substr(0, n))) {
        last_main_ = leaf.substr(0, n);
        break;
      }
    }
    return last_main_;
  }

 private:
  std::set<std::string> upper_;
  std::string last_leaf_ = "\x01";
  std::string last_main_;
};

// The text and the files of one export run.
class Exporter {
 public:
  Exporter(const ExportRequest& request, ExportSources& sources, ExportSummary& summary)
      : r_(request), s_(sources), summary_(summary), mains_(sources.groups) {}

  bool Begin(std::string& error) {
    for (const std::string& name : ExportFileNames(r_)) {
      auto out = std::make_unique<Output>();
      out->path = r_.folder + name;
      if (!out->writer.Begin(out->path)) {
        error = name + ": " + WriteErrorText(out->writer.Error(), LastSystemError());
        return false;
      }
      outputs_[name] = std::move(out);
    }
    if (Csv()) {
      std::string head =
          "\xEF\xBB\xBF" "Artikelnummer;Bezeichnung 1;Bezeichnung 2;Einheit;Listenpreis;Preiseinheit;"
          "Konditionsgruppe;Warengruppe;Preisart;VE/Kupfergewicht";
      if (r_.prices == ExportPrices::Net) head += ";Nettopreis;Rabatt;Preis je";
      head += "\r\n";
      return Put(kCsvName, head, error);
    }
    datanorm::Header h;
    h.version = Version();
    h.date = V4() ? r_.date.substr(6, 2) + r_.date.substr(4, 2) + r_.date.substr(2, 2) : r_.date;
    h.currency = "EUR";
    h.texts[0] = Utf8ToAnsi(s_.branch.companyLines[1]);
    h.texts[1] = Utf8ToAnsi(HeaderLine(s_.discount, 1) + " " + HeaderLine(s_.discount, 7));
    h.texts[2] = Utf8ToAnsi(HeaderLine(s_.discount, 8));
    header_ = h;
    h.dataKind = "A";
    if (!Put("DATANORM.001", datanorm::HeaderLine(h), error)) return false;
    return true;
  }

  // One article, read, parsed and priced in `s_.current`.
  bool Add(std::string& error) {
    const Article& a = s_.current;
    const PriceInfo& p = a.price;
    const bool net = r_.prices == ExportPrices::Net;
    const int64_t price = net ? p.netPrice : p.listPrice;
    ++summary_.articles;
    if (price == 0) ++summary_.withoutPrice;
    const std::string unit(TrimTrailingBlanks(a.unit));
    const bool copper = a.priceType == "K";
    if (a.groupCode.size() == kLeafLength && a.groupCode != last_leaf_) {
      leaves_.insert(a.groupCode);
      last_leaf_ = a.groupCode;
    }
    if (Csv()) {
      std::string line = Cell(a.articleNumber) + ";" + Cell(a.descriptionLine1) + ";" + Cell(a.descriptionLine2) +
                         ";" + Cell(unit) + ";" + Euros(p.listPrice) + ";" + datanorm::PriceUnitCode(a.priceUnit) + ";" +
                         Cell(a.conditionGroup) + ";" + Cell(AnsiToUtf8(a.groupCode)) + ";" + Cell(a.priceType) +
                         ";";
      const int64_t pack = ParseInteger(a.packUnitField);
      if (pack > 0) line += Hundredths(pack);
      if (net) {
        line += ";" + Euros(p.netPrice) + ";" + Hundredths(p.isSpecialPrice ? 0 : p.discount) + ";" +
                std::to_string(p.priceUnit);
      }
      line += "\r\n";
      return Put(kCsvName, line, error);
    }
    // The texts as the record holds them (Windows-1252), trimmed as read;
    // the number as delivered and the EAN from the numbers file.
    datanorm::Article& d = article_;
    if (a.deliveredNumber.empty()) {
      d.number.assign(TrimBlanks(RecordField(a.record, kArticleNumberPos, kArticleNumberLen)));
    } else {
      d.number = a.deliveredNumber;
    }
    d.gtin = a.gtin;
    d.line1.assign(TrimTrailingBlanks(RecordField(a.record, kDescription1Pos, kDescription1Len)));
    d.line2.assign(TrimBlanks(RecordField(a.record, kDescription2Pos, kDescription2Len)));
    d.unit.assign(TrimTrailingBlanks(RecordField(a.record, kUnitPos, kUnitLen)));
    d.priceMark = net ? "2" : "1";
    d.price = price > 0 ? std::to_string(price) : std::string();
    d.priceUnit = a.priceUnit;
    d.discountGroup.assign(TrimBlanks(RecordField(a.record, kConditionGroupPos, kConditionGroupLen)));
    d.productGroup = a.groupCode;
    d.mainGroup = mains_.Of(a.groupCode);
    d.copperMarked = false;
    d.copperWeight.clear();
    d.pack.clear();
    // The packing unit of the record (hundredths) in whole units, as
    // DATANORM has it; for copper articles the copper weight.
    const int64_t pack = ParseInteger(a.packUnitField);
    if (copper) {
      if (V4()) {
        d.copperMarked = true;
        d.copperWeight = std::to_string(pack);
      }
    } else if (pack > 0 && pack % 100 == 0) {
      d.pack = std::to_string(pack / 100);
    }
    if (!net && p.isSpecialPrice && p.netPrice > 0) {
      datanorm::PriceBlock b;
      b.number = d.number;
      b.mark = '2';
      b.price = p.netPrice;
      b.priceUnit = a.priceUnit;
      specials_.push_back(b);
    }
    line_.clear();
    datanorm::AppendArticleLines(Version(), d, line_);
    return Put("DATANORM.001", line_, error);
  }

  // The group file, the discount groups and special prices; then every
  // file flushed and put in place.
  bool Finish(std::string& error) {
    if (!Csv()) {
      datanorm::Header h = header_;
      h.dataKind = "S";
      std::string wrg = datanorm::HeaderLine(h);
      std::set<std::string> mains_written;
      std::map<std::string, std::string> names;  // code -> name (Windows-1252)
      for (const ProductGroup& g : s_.groups) names.emplace(g.code, Utf8ToAnsi(g.name));
      for (const std::string& leaf : leaves_) {
        const std::string main = mains_.Of(leaf);
        if (mains_written.insert(main).second) wrg += datanorm::GroupLine(Version(), {main, names[main], "", ""});
        wrg += datanorm::GroupLine(Version(), {main, "", leaf, names[leaf]});
      }
      if (!Put("DATANORM.WRG", wrg, error)) return false;
      if (r_.prices == ExportPrices::List) {
        h.dataKind = "R";
        const int32_t base = s_.discount.baseDiscount;
        if (base != 0) h.texts[2] = "Grundrabatt " + Utf8ToAnsi(FormatQuantity(base, 0)) + " %";
        std::string rab = datanorm::HeaderLine(h);
        for (const GroupDiscount& g : s_.discount.groupDiscounts) {
          rab += datanorm::DiscountLine(Version(), Utf8ToAnsi(g.conditionGroup), g.discount,
                                        Utf8ToAnsi(g.description), g.packDiscount);
          ++summary_.discountGroups;
        }
        if (!Put("DATANORM.RAB", rab, error)) return false;
        h.dataKind = "P";
        h.texts[2] = header_.texts[2];
        summary_.specialPrices = static_cast<int64_t>(specials_.size());
        if (!Put("DATPREIS.001", datanorm::HeaderLine(h) + datanorm::PriceLines(Version(), specials_), error)) {
          return false;
        }
      }
    }
    for (auto& [name, out] : outputs_) {
      if (!out->Finish()) {
        error = name + ": " + WriteErrorText(WriteError::Failed, LastSystemError());
        return false;
      }
    }
    for (auto& [name, out] : outputs_) {
      if (!out->writer.Commit()) {
        error = name + ": " + WriteErrorText(out->writer.Error(), LastSystemError());
        return false;
      }
      summary_.files.push_back(out->path);
    }
    return true;
  }

 private:
  bool Csv() const { return r_.format == ExportFormat::Csv; }
  bool V4() const { return r_.format == ExportFormat::Datanorm4; }
  datanorm::Version Version() const { return V4() ? datanorm::Version::V4 : datanorm::Version::V5; }
  // Windows-1252 text (UTF-8 for the CSV table) into the file `name`.
  bool Put(const std::string& name, std::string_view text, std::string& error) {
    Output& out = *outputs_.at(name);
    const bool ok = out.Write(text, !Csv());
    if (!ok) error = name + ": " + WriteErrorText(WriteError::Failed, LastSystemError());
    return ok;
  }

  const ExportRequest& r_;
  ExportSources& s_;
  ExportSummary& summary_;
  MainGroups mains_;
  std::map<std::string, std::unique_ptr<Output>> outputs_;
  datanorm::Header header_;
  std::set<std::string> leaves_;
  std::string last_leaf_;
  datanorm::Article article_;  // the article being written (kept for its memory)
  std::string line_;
  std::vector<datanorm::PriceBlock> specials_;
};

// The records of the request: the whole catalogue, the records of a group
// (from its first record while the group code begins with the group's), or
// the order's articles.
struct Range {
  int64_t first = 0, end = 0;
  std::string prefix;
};

}  // namespace

std::string ExportDateToday() {
  const CalendarDate today = LocalToday();
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", today.year, today.month, today.day);
  return date;
}

std::vector<std::string> ExportFileNames(const ExportRequest& r) {
  if (r.format == ExportFormat::Csv) return {kCsvName};
  if (r.prices == ExportPrices::Net) return {"DATANORM.001", "DATANORM.WRG"};
  return {"DATANORM.001", "DATANORM.WRG", "DATANORM.RAB", "DATPREIS.001"};
}

std::vector<std::string> ExistingExportFiles(const ExportRequest& r) {
  std::vector<std::string> existing;
  for (const std::string& name : ExportFileNames(r)) {
    if (FileExists(r.folder + name)) existing.push_back(name);
  }
  return existing;
}

// One pass over the articles in scope; the article being worked on is put
// back at the end.
bool ExportCustomerPrices(const ExportRequest& r, ExportSources& s, const ExportProgress& progress,
                          ExportSummary& summary, std::string& error) {
  summary = ExportSummary{};
  if (r.date.size() != 8) {
    error = "Datum fehlt";
    return false;
  }
  const Article saved = s.current;
  struct Restore {
    Article& current;
    const Article& saved;
    ~Restore() { current = saved; }
  } restore{s.current, saved};

  Exporter exporter(r, s, summary);
  if (!exporter.Begin(error)) return false;
  auto cancelled = [&](int64_t done, int64_t total) {
    if (done % kProgressStep != 0 || !progress || progress(done, total)) return false;
    error = "Abgebrochen";
    return true;
  };
  if (r.scope == ExportScope::Order) {
    const ArticleLookup lookup{s.articles, s.groups, s.highestGroupCode, s.current};
    const int64_t total = static_cast<int64_t>(s.order.lines.size());
    for (int64_t i = 0; i < total; ++i) {
      const OrderLine& line = s.order.lines[static_cast<size_t>(i)];
      if (!FindArticleByNumber(lookup, line.articleNumber, line.groupCode)) {
        ++summary.missing;
        continue;
      }
      ComputePriceInfo(s.current, s.discount);
      if (!exporter.Add(error) || cancelled(i + 1, total)) return false;
    }
  } else {
    Range range{0, ArticleCount(s.articles), ""};
    if (r.scope == ExportScope::Group) {
      if (r.group >= s.groups.size()) {
        error = "Warengruppe nicht gefunden";
        return false;
      }
      range.first = std::max<int64_t>(0, s.groups[r.group].firstRecord);
      range.prefix = s.groups[r.group].code;
    }
    const int64_t total = range.end - range.first;
    for (int64_t n = range.first; n < range.end; ++n) {
      if (!ReadArticleRecord(s.articles, n, s.current)) break;
      ParseArticle(s.current);
      if (!range.prefix.empty() && s.current.groupCode.compare(0, range.prefix.size(), range.prefix) != 0) break;
      ComputePriceInfo(s.current, s.discount);
      if (!exporter.Add(error) || cancelled(n - range.first + 1, total)) return false;
    }
  }
  if (progress && !progress(summary.articles, summary.articles)) {
    error = "Abgebrochen";
    return false;
  }
  return exporter.Finish(error);
}

}  // namespace quendrik
