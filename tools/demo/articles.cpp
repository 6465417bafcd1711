// Writes the article file "Artikel.dat", its numbers file
// "Artikelnummern.dat" (the EANs, see eans.cpp) and the product group file
// "Wgruppen.str" of the demo catalogue.
//
// The records are laid out by the catalogue builder's record writer
// (publish/catalog_build.h; the layout is stated in catalog/article_file.h).
// Article numbers are "ddd.dddd". The list price, and for price type "K"
// the copper weight in hundredths of a kilogram that stands in the pack
// field, are written now with leading zeros and now with leading blanks,
// as catalogues hold them both ways.
// The records of a leaf group lie together, in the order of the group file,
// with ascending article numbers.

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "catalog/article_file.h"
#include "catalog/file_names.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "pricing/format.h"
#include "tools/demo/assortment.h"
#include "tools/demo/demo.h"
#include "publish/catalog_build.h"
#include "publish/group_file_writer.h"
#include "publish/input_text.h"

namespace quendrik::demo {

namespace {

constexpr size_t kChunkRecords = 16384;  // about 2 MB per write
constexpr int kFirstPrefix = 100;        // article numbers run from 100.0000
constexpr int kLastPrefix = 999;
constexpr size_t kMaxSpecialPrices = 10;

// An article kind with its texts already in Windows-1252.
struct AnsiKind {
  std::string stem;
  std::string unit;
  std::string priceUnitCodes;
  int32_t priceMin = 0;
  int32_t priceMax = 0;
  std::vector<std::string> sizes;
};

// A leaf group ready for writing: Windows-1252 texts, its record count and
// the number of its first record (counted from 0).
struct LeafPlan {
  const GroupDefinition* definition = nullptr;
  std::vector<AnsiKind> kinds;
  std::vector<std::string> secondLines;
  int64_t count = 0;
  int64_t firstRecord = 0;
};

// Where the article numbering stands: the prefix (3 digits) and the last
// 4-digit number given out under it.
struct Numbering {
  int prefix = kFirstPrefix - 1;
  int last = 9999;
  int maxStep = 1;
};

// Splits `total` records over the leaf groups in proportion to their
// weights (largest remainder, ties to the earlier group). Leaves may get 0.
std::vector<int64_t> SplitByWeight(const std::vector<const GroupDefinition*>& leaves,
                                   int64_t total) {
  int64_t weight_sum = 0;
  for (const GroupDefinition* leaf : leaves) weight_sum += leaf->weight;
  std::vector<int64_t> counts(leaves.size(), 0);
  std::vector<int64_t> remainders(leaves.size(), 0);
  int64_t given = 0;
  for (size_t i = 0; i < leaves.size(); ++i) {
    counts[i] = total * leaves[i]->weight / weight_sum;
    remainders[i] = total * leaves[i]->weight % weight_sum;
    given += counts[i];
  }
  std::vector<size_t> order(leaves.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return remainders[a] > remainders[b]; });
  for (size_t k = 0; given < total; k = (k + 1) % order.size()) {
    ++counts[order[k]];
    ++given;
  }
  return counts;
}

// `value` right-aligned in a field of `width` digits, the places before it
// zeros (`zeros`) or blanks. The value must fit.
std::string NumberField(int64_t value, int64_t width, bool zeros) {
  std::string digits = std::to_string(value);
  if (zeros) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  return publish::RightAligned(digits, static_cast<size_t>(width));
}

// Gives out the next article number ("ddd.dddd") into `number` (8
// characters). Each leaf group starts a fresh prefix (start_group). False
// when the numbers are used up.
bool NextArticleNumber(Numbering& numbering, Rng& rng, bool start_group, char* number) {
  int step = static_cast<int>(rng.Between(1, numbering.maxStep));
  if (start_group || numbering.last + step > 9999) {
    ++numbering.prefix;
    numbering.last = start_group ? static_cast<int>(rng.Between(0, 800)) : 0;
    if (numbering.prefix > kLastPrefix) return false;
  } else {
    numbering.last += step;
  }
  int prefix = numbering.prefix;
  int last = numbering.last;
  for (int i = 2; i >= 0; --i, prefix /= 10) number[i] = static_cast<char>('0' + prefix % 10);
  number[3] = '.';
  for (int i = 7; i >= 4; --i, last /= 10) number[i] = static_cast<char>('0' + last % 10);
  return true;
}

// Fills the fields of one record for an article of `leaf` (its texts views
// into `text`, 80 bytes, and into the leaf) and returns its list price in
// cents (0 when the price field is blank).
int32_t FillRecord(publish::ArticleFields& fields, char* text, const LeafPlan& leaf, Rng& rng) {
  const GroupDefinition& group = *leaf.definition;

  // Description: stem and size; what does not fit into line 1 runs on in
  // line 2, otherwise line 2 is one of the group's second lines.
  const AnsiKind& kind = leaf.kinds[rng.Below(leaf.kinds.size())];
  const std::string& size = kind.sizes[rng.Below(kind.sizes.size())];
  size_t length = std::min(kind.stem.size(), size_t{80});
  std::memcpy(text, kind.stem.data(), length);
  if (!size.empty() && length + 1 + size.size() <= 80) {
    text[length++] = ' ';
    std::memcpy(text + length, size.data(), size.size());
    length += size.size();
  }
  if (length > 40) {
    // As the wholesaler's export does: line 1 ends at the last blank that
    // leaves it at most 40 characters and the rest runs on in line 2. Only
    // a single word longer than 40 characters is cut at column 40.
    size_t cut = 40;
    while (cut > 0 && text[cut] != ' ') --cut;
    if (cut == 0) cut = 40;
    fields.line1 = std::string_view(text, cut);
    size_t rest = cut;
    while (rest < length && text[rest] == ' ') ++rest;
    fields.line2 = std::string_view(text + rest, length - rest);
  } else {
    fields.line1 = std::string_view(text, length);
    fields.line2 = leaf.secondLines[rng.Below(leaf.secondLines.size())];
  }

  fields.priceUnitCode = kind.priceUnitCodes[rng.Below(kind.priceUnitCodes.size())];
  fields.unit = kind.unit;

  fields.priceType = group.priceTypes[rng.Below(group.priceTypes.size())];
  int32_t price = static_cast<int32_t>(rng.Between(kind.priceMin, kind.priceMax));
  if (price >= 1000) price -= price % 10;
  if (fields.priceType == 'R' && rng.Chance(40)) {
    price = 0;  // price on request: eight blanks
    fields.priceField.assign(kListPriceLen, ' ');
  } else {
    fields.priceField = NumberField(price, kListPriceLen, rng.Chance(30));
  }

  size_t group_index = 0;
  if (group.conditionGroups.size() > 1 && rng.Chance(30)) {
    group_index = 1 + rng.Below(group.conditionGroups.size() - 1);
  }
  fields.condition = group.conditionGroups[group_index];
  fields.group = group.code;

  if (fields.priceType == 'K') {
    int64_t copper = rng.Chance(5) ? 0 : rng.Between(group.copperMin, group.copperMax);
    fields.packField = NumberField(copper, kPackUnitLen, rng.Chance(50));
  } else {
    fields.packField = group.packFields[rng.Below(group.packFields.size())];
  }
  return price;
}

// Picks a special net price for an article: 60 to 80 % of its list price,
// or of a price between 50 and 500 euros when the list price is blank.
int32_t SpecialNetPrice(int32_t list_price, Rng& rng) {
  if (list_price == 0) list_price = static_cast<int32_t>(rng.Between(5000, 50000));
  int64_t net = int64_t{list_price} * rng.Between(60, 80) / 100;
  return static_cast<int32_t>(std::max<int64_t>(net, 1));
}

}  // namespace

// Writes the article and group files; see demo.h.
bool WriteArticlesAndGroups(publish::OutputSet& set, const DemoOptions& options, const std::string& folder,
                            CatalogSummary& summary, std::string& error) {
  const std::vector<GroupDefinition> assortment = BuildAssortment();
  std::vector<const GroupDefinition*> leaf_definitions;
  for (const GroupDefinition& group : assortment) {
    if (group.IsLeaf()) leaf_definitions.push_back(&group);
  }
  // Every leaf group gets an article when there are enough; the rest is
  // shared out by weight.
  const int64_t leaf_count = static_cast<int64_t>(leaf_definitions.size());
  const int64_t base = options.articles >= leaf_count ? 1 : 0;
  std::vector<int64_t> counts =
      SplitByWeight(leaf_definitions, options.articles - base * leaf_count);
  for (int64_t& count : counts) count += base;

  std::vector<LeafPlan> leaves;
  int64_t next_record = 0;
  for (size_t i = 0; i < leaf_definitions.size(); ++i) {
    if (counts[i] == 0) continue;
    LeafPlan plan;
    plan.definition = leaf_definitions[i];
    plan.count = counts[i];
    plan.firstRecord = next_record;
    next_record += counts[i];
    for (const ArticleKind& kind : plan.definition->kinds) {
      AnsiKind ansi{Utf8ToAnsi(kind.stem), kind.unit, kind.priceUnitCodes,
                    kind.priceMin, kind.priceMax, {}};
      for (const std::string& size : kind.sizes) ansi.sizes.push_back(Utf8ToAnsi(size));
      plan.kinds.push_back(std::move(ansi));
    }
    for (const std::string& line : plan.definition->secondLines) {
      plan.secondLines.push_back(Utf8ToAnsi(line));
    }
    leaves.push_back(std::move(plan));
  }

  summary.articleCount = options.articles;
  summary.conditionGroups = BuildConditionTerms();
  summary.semicolonGroups = options.semicolonGroups;
  if (!summary.semicolonGroups && publish::GroupFileNeedsSemicolons(options.articles)) {
    summary.semicolonGroups = true;
    std::cerr << "Hinweis: " << FormatCount(options.articles)
              << " Artikel passen nicht in die fünfstelligen Satznummern der festen "
                 "Spalten; Wgruppen.str wird im Semikolon-Format geschrieben.\n";
  }

  // The group file: every upper-level line carries the first record of its
  // first leaf that has articles; upper levels without any are left out.
  std::vector<publish::GroupFileEntry> group_entries;
  for (const GroupDefinition& group : assortment) {
    const LeafPlan* first_leaf = nullptr;
    for (const LeafPlan& leaf : leaves) {
      if (leaf.definition->code.compare(0, group.code.size(), group.code) == 0) {
        first_leaf = &leaf;
        break;
      }
    }
    if (first_leaf == nullptr) continue;
    group_entries.push_back({group.code, Utf8ToAnsi(group.name), first_leaf->firstRecord});
  }
  const std::string groups_text =
      publish::GroupFileText(group_entries, options.articles, summary.semicolonGroups);
  summary.groupLines = static_cast<int64_t>(group_entries.size()) + 1;
  if (!WriteBytes(set, folder + "Wgruppen.str", groups_text)) {
    error = "Wgruppen.str kann nicht geschrieben werden.";
    return false;
  }

  // The article file, written whole in chunks from one buffer.
  const std::string path = folder + "Artikel.dat";
  File* out = set.Begin(path);
  if (out == nullptr) {
    error = "Artikel.dat kann nicht angelegt werden.";
    return false;
  }
  NumberFileWriter numbers;
  if (!numbers.Begin(set, folder, options.seed, options.articles)) {
    error = std::string(kNumberFileName) + " kann nicht angelegt werden.";
    return false;
  }
  const std::string numbers_error = std::string(kNumberFileName) + " kann nicht geschrieben werden.";
  std::string buffer;
  buffer.reserve(kChunkRecords * static_cast<size_t>(kRecordLength));
  Rng rng(options.seed);
  // Gaps between article numbers (1 to maxStep) shrink for large catalogues,
  // so that at most about 7 million of the 9 million numbers are spent.
  Numbering numbering;
  numbering.maxStep = static_cast<int>(
      std::clamp<int64_t>(2 * 7000000 / options.articles - 1, 1, 9));
  bool have_request = false;
  bool have_net_group = false;
  bool have_copper = false;
  size_t in_chunk = 0;
  char number[8];
  char text[128];
  publish::ArticleFields fields;
  for (size_t li = 0; li < leaves.size(); ++li) {
    const LeafPlan& leaf = leaves[li];
    for (int64_t k = 0; k < leaf.count; ++k) {
      if (!NextArticleNumber(numbering, rng, k == 0, number)) {
        error = "Die Artikelnummern reichen für so viele Artikel nicht aus.";
        return false;
      }
      fields.number = std::string_view(number, sizeof number);
      int32_t price = FillRecord(fields, text, leaf, rng);
      publish::AppendArticleRecord(fields, buffer);
      if (!numbers.Add(std::string_view(buffer).substr(buffer.size() - kRecordLength))) {
        error = numbers_error;
        return false;
      }

      // A few articles get special prices: the first of every fifth group,
      // and the first on request, the first net article and the first with
      // a copper weight.
      bool pick = (k == 0 && li % 5 == 0);
      if (!have_request && fields.priceType == 'R') pick = have_request = true;
      if (!have_net_group && fields.condition.substr(0, 3) == "407") pick = have_net_group = true;
      if (!have_copper && fields.priceType == 'K') pick = have_copper = true;
      if (pick && summary.specialPrices.size() < kMaxSpecialPrices) {
        summary.specialPrices.push_back({std::string(fields.number), SpecialNetPrice(price, rng)});
      }

      if (++in_chunk == kChunkRecords) {
        if (!out->Write(buffer)) {
          error = "Artikel.dat kann nicht geschrieben werden.";
          return false;
        }
        buffer.clear();
        in_chunk = 0;
      }
    }
  }
  if (!out->Write(buffer)) {
    error = "Artikel.dat kann nicht geschrieben werden.";
    return false;
  }
  if (!numbers.Finish()) {
    error = numbers_error;
    return false;
  }
  return true;
}

}  // namespace quendrik::demo
