/*
 * Gives main groups and product groups catalogue codes such that a leaf code identifies exactly
 * one upper group. Load must run first, since it rejects an H line for a main group that already
 * exists. AddMain, AddProduct and Leaf then register the groups of the current delivery, and
 * Assign fills in the missing codes; LeafCode, Groups and Text read the result. A leaf is stored
 * once in leaves_ and referred to by its index, from leafIndex_ and from its main group, so the
 * reference survives growth of the vector.
 */
#include "datanorm/group_map.h"

#include <algorithm>
#include <set>

#include "datanorm/datanorm.h"
#include "platform/codepage.h"

namespace quendrik::datanorm {

namespace {

constexpr size_t kLeafLength = 5;
constexpr size_t kMaxUpperLength = 4;
constexpr size_t kAssignedMainLength = 2;
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kEndMarker = "?????";

// Printable ASCII other than ";", "?" and the blank: safe in both layouts
// of the group file and in the article record, and never the end marker
// "?????" of the group file.
bool CodeCharacters(std::string_view code) {
  // An empty code passes, so callers check the length themselves. Bytes from 0x80 up fail whether
  // char is signed or not: as signed values they are negative and fail the first comparison.
  return std::all_of(code.begin(), code.end(), [](char c) { return c > ' ' && c < 0x7F && c != ';' && c != '?'; });
}

// 36 to the power of `n`.
int64_t Capacity(size_t n) {
  int64_t c = 1;
  for (size_t i = 0; i < n; ++i) c *= static_cast<int64_t>(kAlphabet.size());
  return c;
}

// The `index`-th code of `length` characters of the alphabet.
std::string NthCode(int64_t index, size_t length) {
  // Writes the index in base 36, last character first, padded with "0": for length 2, index 35
  // gives "0Z", 36 gives "10" and 37 gives "11". The index must be below Capacity(length),
  // otherwise the higher digits are lost and codes repeat.
  std::string code(length, '0');
  for (size_t i = length; i-- > 0;) {
    code[i] = kAlphabet[static_cast<size_t>(index % static_cast<int64_t>(kAlphabet.size()))];
    index /= static_cast<int64_t>(kAlphabet.size());
  }
  return code;
}

// Whether one of the codes begins with the other.
bool PrefixClash(std::string_view a, std::string_view b) {
  // Equal codes clash too, and an empty code clashes with everything. "12" and "123" clash because
  // a leaf "12345" would belong under both.
  const size_t n = std::min(a.size(), b.size());
  return a.substr(0, n) == b.substr(0, n);
}

bool ClashesWithAny(std::string_view code, const std::set<std::string>& taken) {
  return std::any_of(taken.begin(), taken.end(), [&](const std::string& t) { return PrefixClash(code, t); });
}

}  // namespace

GroupMap::Main& GroupMap::MainGroup(const std::string& main) {
  // Load, the Add methods and Leaf all create main groups through here, so mainOrder_ holds each
  // key once, in the order first met. The returned reference stays valid when more groups are
  // added, because map nodes do not move.
  auto [it, added] = mains_.try_emplace(main);
  if (added) mainOrder_.push_back(main);
  return it->second;
}

uint32_t GroupMap::LeafOf(const std::string& main, const std::string& product) {
  const auto key = std::make_pair(main, product);
  if (const auto it = leafIndex_.find(key); it != leafIndex_.end()) return it->second;
  Main& m = MainGroup(main);
  // The new leaf's position is its permanent number; leaves are only appended. References into
  // leaves_ do not survive the push_back, which is why indexes are stored instead.
  const auto index = static_cast<uint32_t>(leaves_.size());
  leaves_.push_back({main, product, {}, false, false, {}, false});
  leafIndex_[key] = index;
  m.leaves.push_back(index);
  return index;
}

// H and W lines; comments and blank lines are passed over.
bool GroupMap::Load(std::string_view text, std::string& reason) {
  size_t pos = 0;
  int64_t number = 0;
  std::vector<std::string_view> f;
  // Codes of this file: no upper code may begin another, no code be given twice.
  std::set<std::string> upper_codes, leaf_codes;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end;
    // CR LF, a lone CR and a lone LF each end one line. Blank lines and comments are counted as
    // well, so the number in a message matches what an editor shows.
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    ++number;
    if (line.empty() || line[0] == ';') continue;
    SplitFields(line, f);
    const std::string where = "Zeile " + std::to_string(number) + ": ";
    if (line[0] == 'H' && f.size() == 3 && f[0] == "H") {
      const std::string code(f[2]);
      if (code.empty() || code.size() > kMaxUpperLength || !CodeCharacters(code)) {
        reason = where + "Code \"" + AnsiToUtf8(code) + "\" ist kein Code einer oberen Ebene";
        return false;
      }
      // A main group that is already known is refused, even if only a W line introduced it, so its
      // H line has to come before its W lines. Text writes them in that order.
      if (ClashesWithAny(code, upper_codes) || mains_.count(std::string(f[1])) != 0) {
        reason = where + "Code \"" + AnsiToUtf8(code) + "\" oder Hauptwarengruppe doppelt oder Anfang eines anderen Codes";
        return false;
      }
      upper_codes.insert(code);
      Main& m = MainGroup(std::string(f[1]));
      m.code = code;
      m.fromMap = true;
    } else if (line[0] == 'W' && f.size() == 4 && f[0] == "W") {
      const std::string code(f[3]);
      if (code.size() != kLeafLength || !CodeCharacters(code)) {
        reason = where + "Code \"" + AnsiToUtf8(code) + "\" ist kein Code einer Warengruppe (5 Zeichen)";
        return false;
      }
      // Whether the leaf code begins with its main group's code is not checked here; Assign does
      // that and discards a code that does not fit.
      if (!leaf_codes.insert(code).second || leafIndex_.count({std::string(f[1]), std::string(f[2])}) != 0) {
        reason = where + "Code \"" + AnsiToUtf8(code) + "\" oder Warengruppe doppelt";
        return false;
      }
      LeafGroup& leaf = leaves_[LeafOf(std::string(f[1]), std::string(f[2]))];
      leaf.code = code;
      leaf.fromMap = true;
    } else {
      reason = where + "weder H;Hauptwarengruppe;Code noch W;Hauptwarengruppe;Warengruppe;Code";
      return false;
    }
  }
  return true;
}

void GroupMap::AddMain(const std::string& main, const std::string& name) {
  Main& m = MainGroup(main);
  // The last non-empty name wins, and an empty one does not erase a name given earlier.
  if (!name.empty() || !m.named) m.name = name;
  m.named = true;
}

void GroupMap::AddProduct(const std::string& main, const std::string& product, const std::string& name) {
  Main& m = MainGroup(main);
  (void)m;
  LeafGroup& leaf = leaves_[LeafOf(main, product)];
  // The pair is entered only when the leaf is first named. A repeated line would otherwise give
  // the product two entries, and FindMainOf would take it for ambiguous.
  if (!leaf.named) productMains_.emplace(product, main);
  if (!name.empty() || !leaf.named) leaf.name = name;
  leaf.named = true;
  // Marking the leaf used gives a product group of the group file a code and a place in the
  // catalogue even when no article refers to it.
  leaf.used = true;
}

bool GroupMap::KnowsMain(const std::string& main) const {
  const auto it = mains_.find(main);
  // Presence alone is not enough, because the mapping file, AddProduct and Leaf also create main
  // groups without naming them.
  return it != mains_.end() && it->second.named;
}

bool GroupMap::KnowsProduct(const std::string& main, const std::string& product) const {
  const auto it = leafIndex_.find({main, product});
  return it != leafIndex_.end() && leaves_[it->second].named;
}

bool GroupMap::FindMainOf(const std::string& product, std::string& main) const {
  const auto [first, last] = productMains_.equal_range(product);
  // Two or more main groups with this product count as no answer, and `main` is then left
  // unchanged.
  if (first == last || std::next(first) != last) return false;
  main = first->second;
  return true;
}

uint32_t GroupMap::Leaf(const std::string& main, const std::string& product) {
  const uint32_t index = LeafOf(main, product);
  // Without this mark, a leaf known only from the mapping file would keep its code reserved but
  // not appear in Groups. The number still works for LeafCode after Assign, which neither removes
  // nor reorders leaves.
  leaves_[index].used = true;
  return index;
}

// Codes of the mapping file first, then the codes that fit, then new ones.
bool GroupMap::Assign(std::string& reason) {
  counts_ = Counts{};
  // Starts with all upper codes already set, including those of groups without articles this time,
  // so a reserved code is not handed to another group.
  std::set<std::string> taken;
  for (const auto& [key, m] : mains_) {
    if (!m.code.empty()) taken.insert(m.code);
  }
  auto needed = [&](const Main& m) {
    // Leaves reserved by the mapping file count too, since their codes also take up room below the
    // main group.
    return static_cast<int64_t>(std::count_if(m.leaves.begin(), m.leaves.end(), [&](uint32_t l) {
      return leaves_[l].used || leaves_[l].fromMap;
    }));
  };
  for (const std::string& key : mainOrder_) {
    Main& m = mains_[key];
    if (!m.code.empty()) {
      if (m.fromMap && !m.leaves.empty()) ++counts_.mapped;
      continue;
    }
    if (m.leaves.empty()) continue;  // a main group without articles or product groups
    // The first group met wins a clash: after "12", a group "123" has to take a new code. The room
    // matters as well: "Bade" leaves one character, enough for 36 leaves; with 37 it gets a
    // two-character code instead, which has room for 46656.
    if (!key.empty() && key.size() <= kMaxUpperLength && CodeCharacters(key) && !ClashesWithAny(key, taken) &&
        needed(m) <= Capacity(kLeafLength - key.size())) {
      m.code = key;
      taken.insert(key);
      ++counts_.kept;
    }
  }
  // New codes wait until every group that can keep its own has done so, otherwise they could
  // occupy a code that a later group would have kept. `next` only moves forward because `taken`
  // only grows. If "004" is taken, "00" is skipped and "01" comes first.
  int64_t next = 0;
  for (const std::string& key : mainOrder_) {
    Main& m = mains_[key];
    if (!m.code.empty() || m.leaves.empty()) continue;
    while (next < Capacity(kAssignedMainLength) && ClashesWithAny(NthCode(next, kAssignedMainLength), taken)) ++next;
    if (next == Capacity(kAssignedMainLength)) {
      reason = "mehr Hauptwarengruppen, als Codes mit zwei Zeichen frei sind";
      return false;
    }
    m.code = NthCode(next++, kAssignedMainLength);
    taken.insert(m.code);
    ++counts_.assigned;
  }

  for (const std::string& key : mainOrder_) {
    Main& m = mains_[key];
    if (m.leaves.empty()) continue;
    const size_t free = kLeafLength - m.code.size();
    // A set per main group is enough: upper codes do not begin one another, so leaves of different
    // main groups cannot get the same code.
    std::set<std::string> used_codes;
    for (const uint32_t l : m.leaves) {
      LeafGroup& leaf = leaves_[l];
      // A mapped code is dropped when it does not begin with the main group's present code, for
      // instance when the file had W lines but no H line for the group. An unused leaf keeps its
      // code here but is not counted.
      if (leaf.fromMap && leaf.code.compare(0, m.code.size(), m.code) == 0 && !used_codes.count(leaf.code)) {
        used_codes.insert(leaf.code);
        if (leaf.used) ++counts_.mapped;
      } else {
        leaf.code.clear();
        leaf.fromMap = false;
      }
    }
    for (const uint32_t l : m.leaves) {
      LeafGroup& leaf = leaves_[l];
      if (!leaf.code.empty() || !leaf.used) continue;
      // Own codes are settled before new ones are made. Under "12" with products "5" and "12000",
      // in that order, "12000" keeps its code here, and "5" then finds suffix "000" occupied and
      // becomes "12001".
      if (leaf.product.size() == kLeafLength && leaf.product.compare(0, m.code.size(), m.code) == 0 &&
          CodeCharacters(leaf.product) && leaf.product != kEndMarker && !used_codes.count(leaf.product)) {
        leaf.code = leaf.product;
        used_codes.insert(leaf.code);
        ++counts_.kept;
      }
    }
    int64_t suffix = 0;
    for (const uint32_t l : m.leaves) {
      LeafGroup& leaf = leaves_[l];
      if (!leaf.code.empty() || !leaf.used) continue;
      while (suffix < Capacity(free) && used_codes.count(m.code + NthCode(suffix, free))) ++suffix;
      // All suffixes are used up, counting reserved ones. Codes given so far remain set, so the
      // map is only partly assigned after this failure.
      if (suffix == Capacity(free)) {
        reason = "Hauptwarengruppe \"" + AnsiToUtf8(key) + "\" hat mehr Warengruppen, als unter ihrem Code \"" +
                 AnsiToUtf8(m.code) + "\" Platz haben (" + std::to_string(Capacity(free)) + ")";
        return false;
      }
      leaf.code = m.code + NthCode(suffix++, free);
      used_codes.insert(leaf.code);
      ++counts_.assigned;
    }
  }
  return true;
}

const std::string& GroupMap::LeafCode(uint32_t leaf) const { return leaves_[leaf].code; }

// Upper levels and leaves named by the group file or by their codes.
std::vector<CatalogueGroup> GroupMap::Groups() const {
  std::vector<CatalogueGroup> groups;
  for (const auto& [key, m] : mains_) {
    std::vector<CatalogueGroup> leaves;
    for (const uint32_t l : m.leaves) {
      const LeafGroup& leaf = leaves_[l];
      // Leaves that merely reserve a code are left out, and a main group with no other leaves is
      // left out with them.
      if (!leaf.used || leaf.code.empty()) continue;
      std::string name = leaf.name;
      if (name.empty()) {
        if (leaf.product.empty()) {
          name = key.empty() ? kNoGroupName : kOtherGroupName;
        } else {
          name = "Warengruppe " + leaf.product;
        }
      }
      leaves.push_back({leaf.code, name});
    }
    if (leaves.empty()) continue;
    std::string name = m.name;
    if (name.empty()) name = key.empty() ? std::string(kNoGroupName) : "Hauptwarengruppe " + key;
    groups.push_back({m.code, name});
    groups.insert(groups.end(), leaves.begin(), leaves.end());
  }
  // A code sorts before longer codes that begin with it, so each upper group comes directly before
  // its own leaves: "12", "12000", "12001", "13".
  std::sort(groups.begin(), groups.end(),
            [](const CatalogueGroup& a, const CatalogueGroup& b) { return a.code < b.code; });
  return groups;
}

// Sorted by code, so that the file reads like the group tree.
std::string GroupMap::Text() const {
  std::vector<std::pair<std::string, std::string>> lines;  // code, line
  for (const auto& [key, m] : mains_) {
    if (!m.code.empty()) lines.emplace_back(m.code, "H;" + key + ";" + m.code);
  }
  for (const LeafGroup& leaf : leaves_) {
    if (!leaf.code.empty()) lines.emplace_back(leaf.code, "W;" + leaf.main + ";" + leaf.product + ";" + leaf.code);
  }
  // Sorting by code also puts each H line before the W lines below it, which Load relies on when
  // it reads the file back.
  std::sort(lines.begin(), lines.end());
  std::string text =
      "; Codes der DATANORM-Warengruppen im Katalog, von build-catalog geschrieben und beim nächsten Aufbau "
      "wieder gelesen\r\n";
  // Only the comment line is converted, because it comes from a UTF-8 literal; the group keys are
  // Windows-1252 already and would be garbled by a conversion.
  text = Utf8ToAnsi(text);
  for (const auto& [code, line] : lines) text += line + "\r\n";
  return text;
}

}  // namespace quendrik::datanorm
