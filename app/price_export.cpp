#include "app/price_export.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>

#include "datanorm/writer.h"
#include "orders/order_file.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/folder_set.h"
#include "platform/system.h"
#include "platform/text.h"
#include "pricing/format.h"
#include "pricing/price.h"

namespace quendrik {

namespace {

constexpr int64_t kPartArticles = 8192;            // articles of one part of the catalogue
constexpr size_t kPartLineBytes = 192;              // room for one article's lines in a part
constexpr int kMaxThreads = 8;
constexpr int kPartsAhead = 2;                     // parts in memory per thread
constexpr size_t kLeafLength = 5;
constexpr const char* kCsvName = "Preise.csv";
constexpr const char* kArticleName = "DATANORM.001";
constexpr const char* kGroupName = "DATANORM.WRG";
constexpr const char* kDiscountName = "DATANORM.RAB";
constexpr const char* kPriceName = "DATPREIS.001";
constexpr size_t kHeaderTextWidth = 40;             // information texts 1 and 2
constexpr int64_t kHundredPercent = 10000;
constexpr std::string_view kNoPackUnit = "999900";  // the record's "no packing unit"

// Cents as euros with a decimal comma ("1234,56"); empty for no price.
std::string Euros(int64_t cents) {
  // Zero and negative amounts give an empty text. The last two digits are set one by one to keep a
  // leading zero: 1205 gives "12,", then "0" and "5", so "12,05".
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
    // A quote inside the cell is doubled, so the text 3" Rohr becomes "3"" Rohr" with its outer
    // quotes.
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

// Field `pos`/`len` (1-based) of a record; shorter where the record ends.
std::string_view RecordField(std::string_view record, int64_t pos, int64_t len) {
  // A position past the end gives an empty view. In a record of 10 bytes, position 8 with length 5
  // starts at offset 7 and yields the 3 bytes left. The view points into the record and is valid
  // only as long as that is.
  const auto from = static_cast<size_t>(pos - 1);
  if (from >= record.size()) return {};
  return record.substr(from, std::min(static_cast<size_t>(len), record.size() - from));
}

// The discount of a discount group as its R record carries it: percent =
// num / den. The base discount is multiplied in.
struct GroupRate {
  int64_t num = 0;
  int64_t den = 1;
};

// Base and group discount (hundredths of a percent) as one R value:
// version 5 exactly (millionths of a percent), version 4 in hundredths of
// a percent, rounded half away from zero.
GroupRate RateFor(int32_t base, int32_t group, bool v5) {
  const int64_t off = kHundredPercent * kHundredPercent -
                      (kHundredPercent - base) * (kHundredPercent - group);  // 10^-8 of the price
  if (v5) return {off, 1000000};
  const int64_t hundredths = off >= 0 ? (off + 5000) / 10000 : -((-off + 5000) / 10000);
  return {hundredths, 100};
}

// What business software computes: the list price less the R record's
// percentage, rounded half up to the cent.
int64_t RatedPrice(int64_t list, const GroupRate& rate) {
  const __int128 scale = static_cast<__int128>(100) * rate.den;
  const __int128 r = static_cast<__int128>(list) * (scale - rate.num);
  return static_cast<int64_t>(r >= 0 ? (2 * r + scale) / (2 * scale) : -((-2 * r + scale) / (2 * scale)));
}

// The R value's text: version 4 hundredths of a percent, version 5 a
// decimal percent.
std::string RateText(const GroupRate& rate, bool v5) {
  if (!v5) return std::to_string(rate.num);
  return datanorm::DecimalPercent(rate.num, 6);
}

// The main group of a leaf: the longest upper-level code of the tree that
// begins it.
class MainGroups {
 public:
  explicit MainGroups(const GroupTree& groups) {
    for (const ProductGroup& g : groups) {
      // Only codes shorter than a leaf are kept, so a leaf is never its own main group.
      if (!g.code.empty() && g.code.size() < kLeafLength) upper_.insert(g.code);
    }
  }
  // The last answer is cached for runs of articles with the same leaf. The returned reference
  // points at that cache and changes with the next different leaf, so a caller that needs the
  // value longer must copy it, as Finish does.
  const std::string& Of(const std::string& leaf) {
    if (leaf == last_leaf_) return last_main_;
    last_leaf_ = leaf;
    last_main_.clear();
    // Tries the longest beginning first. With upper codes "1" and "12", leaf "12345" is tested as
    // "1234", "123" and "12", and "12" wins. If nothing matches, the main group stays empty.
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

// What the articles of one part give: their lines (already in the file's
// code page) and what the other files need from them.
struct Part {
  int64_t index = 0;
  std::string bytes;
  std::vector<datanorm::PriceBlock> prices;
  std::set<std::string> leaves;
  std::map<std::string, int32_t> groups;  // discount group (as written) -> its group discount
  int64_t articles = 0, withoutPrice = 0, specials = 0, netPrices = 0, packOffers = 0, records = 0;
  bool ended = false;  // the group's last article is in this part
};

// What every thread reads and nobody changes while the export runs.
struct Plan {
  const ExportRequest& r;
  const DiscountFile& discount;
  const GroupTree& groups;
  bool Csv() const { return r.format == ExportFormat::Csv; }
  bool V5() const { return r.format == ExportFormat::Datanorm5; }
  datanorm::Version Version() const { return V5() ? datanorm::Version::V5 : datanorm::Version::V4; }
  bool Net() const { return r.prices == ExportPrices::Net; }
  // RAB and DATPREIS are written.
  bool Conditions() const { return !Net() && !r.netHidden && !Csv(); }
};

// Prices and formats articles into parts; one per thread, with its own
// copy of the discount lists (the group lookup keeps a cache).
class ArticleFormatter {
 public:
  explicit ArticleFormatter(const Plan& plan) : p_(plan), mains_(plan.groups) {
    discount_.groupDiscounts = plan.discount.groupDiscounts;
    discount_.specialPrices = plan.discount.specialPrices;
    discount_.baseDiscount = plan.discount.baseDiscount;
    discount_.defaultDiscount = plan.discount.defaultDiscount;
  }

  // Prices `a` (read and parsed) and adds it to `part`.
  void Add(Article& a, Part& part) {
    ComputePriceInfo(a, discount_);
    const PriceInfo& pi = a.price;
    ++part.articles;
    const bool on_request = p_.Net() || p_.r.netHidden ? (p_.Net() ? pi.netPrice : pi.listPrice) == 0
                                                       : pi.netPrice == 0 && pi.listPrice == 0;
    if (on_request) ++part.withoutPrice;
    const bool pack_offer = pi.packUnit > 0 && pi.packDiscount != pi.discount;
    if (pack_offer && !p_.r.netHidden && (p_.Net() || p_.V5())) ++part.packOffers;
    if (a.groupCode.size() == kLeafLength && a.groupCode != last_leaf_) {
      part.leaves.insert(a.groupCode);
      last_leaf_ = a.groupCode;
    }
    if (p_.Csv()) {
      AddCsv(a, part);
      return;
    }
    const int64_t price = p_.Net() ? pi.netPrice : pi.listPrice;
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
    d.priceMark = on_request && p_.V5() ? "9" : p_.Net() ? "2" : "1";
    d.price = std::to_string(std::max<int64_t>(price, 0));
    d.priceUnit = a.priceUnit;
    d.discountGroup.clear();
    if (!p_.Net() && !p_.r.netHidden) {
      d.discountGroup.assign(TrimBlanks(RecordField(a.record, kConditionGroupPos, kConditionGroupLen)));
    }
    d.productGroup = a.groupCode;
    d.mainGroup = mains_.Of(a.groupCode);
    d.copperMarked = false;
    d.copperWeight.clear();
    d.pack.clear();
    // The packing unit of the record (hundredths) in whole units; none for
    // "999900" (no packing unit) and blank; for copper articles the field
    // is the copper weight.
    const int64_t field = ParseInteger(a.packUnitField);
    if (a.priceType == "K") {
      if (!p_.V5()) {
        d.copperMarked = true;
        d.copperWeight = std::to_string(field);
      }
    } else if (a.packUnitField != kNoPackUnit && field / 100 > 0) {
      d.pack = std::to_string(field / 100);
    }
    if (p_.Conditions() && !on_request) AddNetPrice(a, part);
    const size_t at = part.bytes.size();
    datanorm::AppendArticleLines(p_.Version(), d, part.bytes);
    AnsiToCp850InPlace(part.bytes.data() + at, part.bytes.size() - at);
    part.records += p_.V5() ? 1 : 2;
  }

 private:
  // The CSV row: the catalogue builder's columns, and the net price.
  void AddCsv(const Article& a, Part& part) {
    const PriceInfo& p = a.price;
    const std::string unit(TrimTrailingBlanks(a.unit));
    std::string& line = line_;
    line = Cell(a.articleNumber) + ";" + Cell(a.descriptionLine1) + ";" + Cell(a.descriptionLine2) + ";" +
           Cell(unit) + ";" + Euros(p.listPrice) + ";" + datanorm::PriceUnitCode(a.priceUnit) + ";" +
           Cell(a.conditionGroup) + ";" + Cell(AnsiToUtf8(a.groupCode)) + ";" + Cell(a.priceType) + ";";
    const int64_t pack = ParseInteger(a.packUnitField);
    if (pack > 0) line += Hundredths(pack);
    if (p_.Net()) {
      line += ";" + Euros(p.netPrice) + ";" + Hundredths(p.isSpecialPrice ? 0 : p.discount) + ";" +
              std::to_string(p.priceUnit);
    }
    line += "\r\n";
    part.bytes += line;
  }

  // The R value of the article's discount group, and a DATPREIS net price
  // when the business software would not compute the price information's
  // net price from the list price and the RAB.
  void AddNetPrice(const Article& a, Part& part) {
    const PriceInfo& pi = a.price;
    const std::string& key = article_.discountGroup;
    int64_t rated = pi.listPrice;
    if (!key.empty()) {
      const int32_t group = LookupGroupDiscount(discount_, a.conditionGroup, false);
      part.groups.emplace(key, group);
      const GroupRate rate = RateFor(discount_.baseDiscount, group, p_.V5());
      rated = RatedPrice(pi.listPrice, rate);
    }
    if (!pi.isSpecialPrice && rated == pi.netPrice) return;
    datanorm::PriceBlock b;
    b.number = article_.number;
    b.mark = '2';
    b.price = pi.netPrice;
    b.priceUnit = a.priceUnit;
    part.prices.push_back(std::move(b));
    ++(pi.isSpecialPrice ? part.specials : part.netPrices);
  }

  const Plan& p_;
  DiscountFile discount_;
  MainGroups mains_;
  std::string last_leaf_;
  datanorm::Article article_;  // the article being written (kept for its memory)
  std::string line_;
};

// The records of the request: the whole catalogue, or the records of a
// group (from its first record while the group code begins with the
// group's).
struct Range {
  // first is included, end is not. An empty prefix sets no limit by group.
  int64_t first = 0, end = 0;
  std::string prefix;
};

// Reads and formats the part `index` of `range` (kPartArticles records)
// through `file`.
void FormatPart(ArticleFile& file, const Range& range, int64_t index, ArticleFormatter& formatter, Article& a,
                Part& part) {
  part.index = index;
  part.bytes.reserve(static_cast<size_t>(kPartArticles) * kPartLineBytes);
  const int64_t from = range.first + index * kPartArticles;
  const int64_t to = std::min(range.end, from + kPartArticles);
  for (int64_t n = from; n < to; ++n) {
    const std::string_view bytes = ScanRecordBytes(file, n);
    if (bytes.empty()) {
      part.ended = true;
      return;
    }
    a.record.assign(bytes.data(), bytes.size());
    a.recordNumber = n;
    NumbersOfRecord(file.deliveredNumbers, n, a.record, a.deliveredNumber, a.gtin);
    ParseArticle(a);
    if (!range.prefix.empty() && a.groupCode.compare(0, range.prefix.size(), range.prefix) != 0) {
      part.ended = true;
      return;
    }
    formatter.Add(a, part);
  }
  if (to >= range.end) part.ended = true;
}

// A second reader of the same open article file, for a thread.
bool ShareArticleFile(const ArticleFile& from, ArticleFile& to) {
  if (from.inMemory || !from.file.Duplicate(to.file)) return false;
  to.size = from.size;
  to.modified = from.modified;
  to.recordsBegun = from.recordsBegun;
  to.path = from.path;
  to.identity = from.identity;
  ShareNumberFile(from.deliveredNumbers, to.deliveredNumbers);
  return true;
}

// The parts of a range formatted by `threads` threads and handed to
// `take` in their order, at most kPartsAhead per thread in memory. `take`
// returns false to stop (cancelled, a write failed).
bool FormatInOrder(const Plan& plan, ArticleFile& articles, const Range& range, int threads,
                   const std::function<bool(Part&)>& take) {
  const int64_t parts = (range.end - range.first + kPartArticles - 1) / kPartArticles;
  std::vector<ArticleFile> files(static_cast<size_t>(threads));
  for (ArticleFile& f : files) {
    if (!ShareArticleFile(articles, f)) threads = 1;
  }
  if (threads <= 1 || parts <= 1) {
    ArticleFormatter formatter(plan);
    Article a;
    for (int64_t i = 0; i < parts; ++i) {
      Part part;
      FormatPart(articles, range, i, formatter, a, part);
      if (!take(part) || part.ended) return true;
    }
    return true;
  }
  std::mutex mutex;
  std::condition_variable changed;
  std::map<int64_t, Part> done;
  int64_t next_to_take = 0;
  int64_t next_to_format = 0;
  bool stop = false;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      ArticleFormatter formatter(plan);
      Article a;
      for (;;) {
        int64_t index;
        {
          std::unique_lock<std::mutex> lock(mutex);
          changed.wait(lock, [&] {
            return stop || next_to_format >= parts || next_to_format < next_to_take + kPartsAhead * threads;
          });
          if (stop || next_to_format >= parts) return;
          index = next_to_format++;
        }
        Part part;
        FormatPart(files[static_cast<size_t>(t)], range, index, formatter, a, part);
        std::lock_guard<std::mutex> lock(mutex);
        done.emplace(index, std::move(part));
        changed.notify_all();
      }
    });
  }
  for (; next_to_take < parts;) {
    Part part;
    {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [&] { return done.count(next_to_take) != 0; });
      part = std::move(done.at(next_to_take));
      done.erase(next_to_take);
    }
    const bool go_on = take(part) && !part.ended;
    std::lock_guard<std::mutex> lock(mutex);
    ++next_to_take;
    if (!go_on) stop = true;
    changed.notify_all();
    if (!go_on) break;
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    stop = true;
    changed.notify_all();
  }
  for (std::thread& w : workers) w.join();
  for (ArticleFile& f : files) f.file.Close();
  return true;
}

// The text and the files of one export run.
class Exporter {
 public:
  Exporter(const Plan& plan, ExportSources& sources, ExportSummary& summary, WriteFaults* faults)
      : p_(plan), s_(sources), summary_(summary), set_(faults) {}

  bool Begin(std::string& error) {
    static const std::vector<std::string> kAll = {kArticleName, kGroupName, kDiscountName, kPriceName, kCsvName};
    if (!set_.Begin(p_.r.folder, kAll, error)) return false;
    if (p_.Csv()) {
      std::string head =
          "\xEF\xBB\xBF" "Artikelnummer;Bezeichnung 1;Bezeichnung 2;Einheit;Listenpreis;Preiseinheit;"
          "Konditionsgruppe;Warengruppe;Preisart;VE/Kupfergewicht";
      if (p_.Net()) head += ";Nettopreis;Rabatt;Preis je";
      head += "\r\n";
      main_ = set_.Add(kCsvName, error);
      return main_ >= 0 && Put(main_, head, error);
    }
    datanorm::Header h;
    h.version = p_.Version();
    const std::string& d = p_.r.date;
    h.date = p_.V5() ? d : d.substr(6, 2) + d.substr(4, 2) + d.substr(2, 2);
    h.currency = "EUR";
    h.texts[0] = Cut(Utf8ToAnsi(s_.branch.companyLines[1]), kHeaderTextWidth);
    // The customer number first, so that a long name never cuts it off.
    const std::string number = Utf8ToAnsi(HeaderLine(s_.discount, 7));
    const std::string name = Utf8ToAnsi(HeaderLine(s_.discount, 1));
    h.texts[1] = Cut(number.empty() ? name : number + " " + name, kHeaderTextWidth);
    h.texts[2] = Utf8ToAnsi(HeaderLine(s_.discount, 8));
    header_ = h;
    h.dataKind = "A";
    main_ = set_.Add(kArticleName, error);
    if (main_ < 0 || !PutAnsi(main_, datanorm::HeaderLine(h), error)) return false;
    if (p_.Conditions()) {
      // The net prices are written as the parts come, so that memory stays
      // the same whatever the catalogue's size.
      h.dataKind = "P";
      prices_file_ = set_.Add(kPriceName, error);
      if (prices_file_ < 0 || !PutAnsi(prices_file_, datanorm::HeaderLine(h), error)) return false;
    }
    return true;
  }

  // The lines of one part, and what the other files need from it.
  bool Take(Part& part, std::string& error) {
    summary_.articles += part.articles;
    summary_.withoutPrice += part.withoutPrice;
    summary_.specialPrices += part.specials;
    summary_.netPrices += part.netPrices;
    summary_.packOffers += part.packOffers;
    records_ += part.records;
    leaves_.insert(part.leaves.begin(), part.leaves.end());
    groups_.insert(part.groups.begin(), part.groups.end());
    if (!part.prices.empty()) {
      price_records_ += static_cast<int64_t>(p_.V5() ? part.prices.size() : (part.prices.size() + 2) / 3);
      if (!PutAnsi(prices_file_, datanorm::PriceLines(p_.Version(), part.prices), error)) return false;
    }
    return part.bytes.empty() || Put(main_, part.bytes, error);
  }

  // The group file, the discount groups and special prices; then the set
  // put in place.
  bool Finish(std::string& error) {
    if (!p_.Csv()) {
      if (p_.V5() && !PutAnsi(main_, datanorm::EndLine(records_ + 2), error)) return false;
      datanorm::Header h = header_;
      h.dataKind = "S";
      std::string wrg = datanorm::HeaderLine(h);
      int64_t records = 1;
      std::set<std::string> mains_written;
      std::map<std::string, std::string> names;  // code -> name (Windows-1252)
      for (const ProductGroup& g : s_.groups) names.emplace(g.code, Utf8ToAnsi(g.name));
      MainGroups mains(s_.groups);
      for (const std::string& leaf : leaves_) {
        const std::string main = mains.Of(leaf);
        if (mains_written.insert(main).second) {
          wrg += datanorm::GroupLine(p_.Version(), {main, names[main], "", ""});
          ++records;
        }
        wrg += datanorm::GroupLine(p_.Version(), {main, "", leaf, names[leaf]});
        ++records;
      }
      if (!AddFile(kGroupName, wrg, records, error)) return false;
      if (p_.Conditions()) {
        h.dataKind = "R";
        const int32_t base = s_.discount.baseDiscount;
        if (base != 0) h.texts[2] = "inkl. Grundrabatt " + Utf8ToAnsi(FormatQuantity(base, 0)) + " %";
        std::string rab = datanorm::HeaderLine(h);
        rab += DiscountRecords();
        if (!AddFile(kDiscountName, rab, summary_.discountGroups + 1, error)) return false;
        if (p_.V5() && !PutAnsi(prices_file_, datanorm::EndLine(price_records_ + 2), error)) return false;
      }
    }
    if (!set_.Commit(error)) return false;
    for (const std::string& name : ExportFileNames(p_.r)) summary_.files.push_back(set_.Folder() + name);
    return true;
  }

  void Abandon() { set_.Abandon(); }

 private:
  static std::string Cut(const std::string& text, size_t width) { return text.substr(0, std::min(text.size(), width)); }
  static std::string Cp850(std::string_view ansi) {
    std::string out;
    AppendAnsiAsCp850(ansi, out);
    return out;
  }
  bool Put(int file, std::string_view bytes, std::string& error) { return set_.Append(file, bytes, error); }
  bool PutAnsi(int file, std::string_view ansi, std::string& error) { return Put(file, Cp850(ansi), error); }
  // A whole small file of `records` records (V included); version 5 adds
  // the E record.
  bool AddFile(const char* name, const std::string& ansi, int64_t records, std::string& error) {
    const int file = set_.Add(name, error);
    if (file < 0) return false;
    std::string bytes = Cp850(ansi);
    if (p_.V5()) AppendAnsiAsCp850(datanorm::EndLine(records + 1), bytes);
    return Put(file, bytes, error);
  }

  // One R record for every discount group of the discount file (the first
  // entry of a key, as pricing uses it) and for every discount group of the
  // exported articles that takes the default discount or the base
  // discount alone; the base discount multiplied in.
  std::string DiscountRecords() {
    const DiscountFile& d = s_.discount;
    const bool v5 = p_.V5();
    std::string rab;
    std::set<std::string> written;
    std::string default_name = "Übrige Gruppen";
    for (const GroupDiscount& g : d.groupDiscounts) {
      if (g.conditionGroup == "000") default_name = g.description;
    }
    auto add = [&](const std::string& key, int32_t discount, int32_t pack, const std::string& description) {
      // A "407" group without a discount has no price at all (its articles
      // carry none): the base discount does not make one.
      const bool no_price = key.compare(0, 3, "407") == 0 && discount == 0;
      const GroupRate rate = no_price ? GroupRate{} : RateFor(d.baseDiscount, discount, v5);
      if (v5) {
        rab += datanorm::DiscountLine5(key, RateText(rate, true), description);
      } else {
        const GroupRate pack_rate = RateFor(d.baseDiscount, pack, false);
        rab += datanorm::DiscountLine(datanorm::Version::V4, key, rate.num, description,
                                      pack != discount ? pack_rate.num : 0);
      }
      ++summary_.discountGroups;
    };
    for (const GroupDiscount& g : d.groupDiscounts) {
      const std::string key = Utf8ToAnsi(g.conditionGroup);
      if (key.empty() || !written.insert(key).second) continue;
      add(key, g.discount, g.packDiscount, Utf8ToAnsi(g.description));
    }
    for (const auto& [key, discount] : groups_) {
      if (written.count(key) || RateFor(d.baseDiscount, discount, v5).num == 0) continue;
      written.insert(key);
      add(key, discount, discount, Utf8ToAnsi(default_name));
    }
    return rab;
  }

  const Plan& p_;
  ExportSources& s_;
  ExportSummary& summary_;
  FolderSetWriter set_;
  int main_ = -1;
  int64_t records_ = 0;
  datanorm::Header header_;
  std::set<std::string> leaves_;
  std::map<std::string, int32_t> groups_;
  int prices_file_ = -1;
  int64_t price_records_ = 0;
};

const std::vector<std::string>& AllExportFileNames() {
  static const std::vector<std::string> names = {kArticleName, kGroupName, kDiscountName, kPriceName, kCsvName};
  return names;
}

}  // namespace

std::string ExportDateToday() {
  const CalendarDate today = LocalToday();
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", today.year, today.month, today.day);
  return date;
}

std::vector<std::string> ExportFileNames(const ExportRequest& r) {
  if (r.format == ExportFormat::Csv) return {kCsvName};
  if (r.prices == ExportPrices::Net || r.netHidden) return {kArticleName, kGroupName};
  return {kArticleName, kGroupName, kDiscountName, kPriceName};
}

std::vector<std::string> ExistingExportFiles(const ExportRequest& r) {
  return NamesInFolderSet(r.folder, AllExportFileNames());
}

std::vector<std::string> ExportNotes(const ExportRequest& r, const ExportSummary& summary,
                                     const DiscountFile& discount) {
  std::vector<std::string> notes;
  const bool datanorm = r.format != ExportFormat::Csv;
  if (datanorm && r.prices == ExportPrices::List && !r.netHidden) {
    notes.push_back(FormatCount(summary.discountGroups) + " Rabattgruppen, " +
                    FormatCount(summary.specialPrices) + " Sonderpreise, " + FormatCount(summary.netPrices) +
                    " weitere Nettopreise in DATPREIS.001");
    if (discount.baseDiscount != 0) {
      notes.push_back("Grundrabatt " + FormatQuantity(discount.baseDiscount, 0) +
                      " % ist in den Rabattgruppen enthalten (DATANORM kennt keinen Grundrabatt)");
    }
  }
  if (datanorm && r.prices == ExportPrices::List && r.netHidden) {
    notes.push_back("Nettopreise ausgeblendet: nur Listenpreise, keine Rabatte und Sonderpreise");
  }
  if (datanorm && summary.packOffers > 0) {
    notes.push_back(FormatCount(summary.packOffers) + " Artikel mit VE-Rabatt: der Preis ab einer " +
                    "Verpackungseinheit ist " +
                    (r.prices == ExportPrices::Net ? std::string("in Nettopreisen") : std::string("in DATANORM 5")) +
                    " nicht enthalten");
  }
  if (summary.doubled > 0) {
    notes.push_back(FormatCount(summary.doubled) + " Positionen mit einem Artikel, der schon exportiert ist");
  }
  return notes;
}

bool ExportCustomerPrices(const ExportRequest& r, ExportSources& s, const ExportProgress& progress,
                          ExportSummary& summary, std::string& error, WriteFaults* faults) {
  summary = ExportSummary{};
  if (r.date.size() != 8) {
    error = "Datum fehlt";
    return false;
  }
  if (s.discount.unreadable) {
    // Without the conditions every price would be a list price.
    error = "die Rabattdatei kann nicht gelesen werden (" + s.discount.unreadableReason + "): " + s.discount.path;
    return false;
  }
  if (r.netHidden && r.prices == ExportPrices::Net) {
    error = "Nettopreise sind ausgeblendet";
    return false;
  }
  const Article saved = s.current;
  struct Restore {
    Article& current;
    const Article& saved;
    ~Restore() { current = saved; }
  } restore{s.current, saved};

  const Plan plan{r, s.discount, s.groups};
  Exporter exporter(plan, s, summary, faults);
  if (!exporter.Begin(error)) return false;
  int64_t total = 0;
  bool cancelled = false;
  bool failed = false;
  auto take = [&](Part& part) {
    if (!exporter.Take(part, error)) {
      failed = true;
      return false;
    }
    if (progress && !progress(summary.articles, total)) {
      cancelled = true;
      return false;
    }
    return true;
  };

  if (r.scope == ExportScope::Order) {
    // One A record for each article, however many lines order it.
    const ArticleLookup lookup{s.articles, s.groups, s.highestGroupCode, s.current};
    total = static_cast<int64_t>(s.order.lines.size());
    ArticleFormatter formatter(plan);
    std::set<std::string> written;
    Part part;
    for (const OrderLine& line : s.order.lines) {
      if (!FindArticleByNumber(lookup, line.articleNumber, line.groupCode)) {
        ++summary.missing;
        continue;
      }
      if (!written.insert(s.current.articleNumber).second) {
        ++summary.doubled;
        continue;
      }
      formatter.Add(s.current, part);
    }
    take(part);
  } else {
    Range range{0, ArticleCount(s.articles), ""};
    if (r.scope == ExportScope::Group) {
      if (r.group >= s.groups.size()) {
        error = "Warengruppe nicht gefunden";
        exporter.Abandon();
        return false;
      }
      range.first = std::max<int64_t>(0, s.groups[r.group].firstRecord);
      range.prefix = s.groups[r.group].code;
    }
    total = std::max<int64_t>(0, range.end - range.first);
    int threads = r.threads > 0 ? r.threads : static_cast<int>(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, kMaxThreads);
    FormatInOrder(plan, s.articles, range, threads, take);
  }
  if (failed) {
    exporter.Abandon();
    return false;
  }
  if (cancelled || (progress && !progress(summary.articles, summary.articles))) {
    exporter.Abandon();
    error = "Abgebrochen";
    return false;
  }
  return exporter.Finish(error);
}

}  // namespace quendrik
