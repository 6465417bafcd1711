// The catalogue codes of DATANORM product groups: a mapping file of an
// earlier build, then the groups of a delivery. Input: the mapping file's
// text up to the first zero byte, then one group a line:
//   M;main;name            a main group of the group file
//   P;main;product;name    a product group of the group file
//   main;product           (anything else) the groups of an article
// After the codes are given, the tree they make must hold: leaves of 5
// characters below exactly one upper group, no code twice, no upper code
// the beginning of another; and the mapping file written must give the
// same codes to the same delivery in the next build.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datanorm/datanorm.h"
#include "catalog/group_file.h"
#include "datanorm/group_map.h"
#include "fuzz/fuzz_support.h"

using quendrik::datanorm::CatalogueGroup;
using quendrik::datanorm::GroupMap;
using quendrik::fuzzing::PropertyFailed;

namespace {

constexpr size_t kMaxGroups = 2000;

struct Add {
  char kind = 'L';  // M, P or L (an article's groups)
  std::string main, product, name;
};

std::vector<Add> ReadAdds(std::string_view text) {
  std::vector<Add> adds;
  std::vector<std::string_view> f;
  size_t pos = 0;
  while (pos < text.size() && adds.size() < kMaxGroups) {
    // Lines end as in the group file, so no group holds a CR or LF.
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    quendrik::datanorm::SplitFields(line, f);
    auto at = [&](size_t n) { return std::string(quendrik::datanorm::FieldAt(f, n)); };
    Add add;
    if (f[0] == "M") {
      add = {'M', at(2), {}, at(3)};
    } else if (f[0] == "P") {
      add = {'P', at(2), at(3), at(4)};
    } else {
      add = {'L', at(1), at(2), {}};
    }
    adds.push_back(std::move(add));
  }
  return adds;
}

// The adds into `map`; the leaf of every product group and article, by its
// groups.
std::map<std::pair<std::string, std::string>, uint32_t> Apply(GroupMap& map, const std::vector<Add>& adds) {
  std::map<std::pair<std::string, std::string>, uint32_t> leaves;
  for (const Add& add : adds) {
    switch (add.kind) {
      case 'M':
        map.AddMain(add.main, add.name);
        break;
      case 'P':
        map.AddProduct(add.main, add.product, add.name);
        leaves[{add.main, add.product}] = map.Leaf(add.main, add.product);
        break;
      default:
        leaves[{add.main, add.product}] = map.Leaf(add.main, add.product);
    }
  }
  return leaves;
}

bool CodeCharacters(const std::string& code) {
  for (const char c : code) {
    if (c <= ' ' || c >= 0x7F || c == ';') return false;
  }
  return true;
}

void CheckTree(const GroupMap& map, const std::map<std::pair<std::string, std::string>, uint32_t>& leaves) {
  const std::vector<CatalogueGroup> groups = map.Groups();
  std::vector<std::string> uppers;
  std::set<std::string> leaf_codes;
  for (size_t i = 0; i < groups.size(); ++i) {
    const std::string& code = groups[i].code;
    if (i > 0 && !(groups[i - 1].code < code)) PropertyFailed("groups not in the order of distinct codes");
    if (code.empty() || code.size() > 5 || !CodeCharacters(code)) {
      PropertyFailed("group code empty, longer than 5 or with a blank, \";\" or 8-bit byte");
    }
    if (code == quendrik::kEndOfCatalogueCode) PropertyFailed("a group has the end marker's code");
    if (groups[i].name.empty()) PropertyFailed("group without a name");
    if (code.size() < 5) {
      for (const std::string& upper : uppers) {
        if (code.compare(0, upper.size(), upper) == 0) PropertyFailed("an upper code begins with another");
      }
      uppers.push_back(code);
    } else {
      leaf_codes.insert(code);
    }
  }
  for (const std::string& leaf : leaf_codes) {
    int above = 0;
    for (const std::string& upper : uppers) above += leaf.compare(0, upper.size(), upper) == 0;
    if (above != 1) PropertyFailed("a leaf not below exactly one upper group");
  }
  std::set<std::string> used;
  for (const auto& [key, leaf] : leaves) {
    const std::string& code = map.LeafCode(leaf);
    if (code.size() != 5) PropertyFailed("a used leaf without a 5-character code");
    if (!leaf_codes.count(code)) PropertyFailed("a used leaf missing from the groups");
    if (!used.insert(code).second) PropertyFailed("two leaves share a code");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string_view input = quendrik::fuzzing::AsText(data, size);
  const size_t zero = input.find('\0');
  const std::string_view mapping = zero == std::string_view::npos ? std::string_view() : input.substr(0, zero);
  const std::vector<Add> adds = ReadAdds(zero == std::string_view::npos ? input : input.substr(zero + 1));

  GroupMap map;
  std::string reason;
  if (!map.Load(mapping, reason) && reason.empty()) PropertyFailed("mapping file refused without a reason");
  const auto leaves = Apply(map, adds);
  reason.clear();
  if (!map.Assign(reason)) {
    if (reason.empty()) PropertyFailed("codes refused without a reason");
    return 0;
  }
  CheckTree(map, leaves);

  // The next build of the same delivery reads the mapping file written.
  const std::string text = map.Text();
  GroupMap next;
  if (!next.Load(text, reason)) PropertyFailed("the mapping file written does not read back");
  const auto next_leaves = Apply(next, adds);
  if (!next.Assign(reason)) PropertyFailed("the codes of the mapping file written do not fit the same groups");
  CheckTree(next, next_leaves);
  for (const auto& [key, leaf] : leaves) {
    if (map.LeafCode(leaf) != next.LeafCode(next_leaves.at(key))) {
      PropertyFailed("a leaf's code changed in the next build");
    }
  }
  if (next.Text() != text) PropertyFailed("the mapping file changed in the next build");
  return 0;
}
