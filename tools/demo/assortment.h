// The demo wholesaler's assortment: the product groups in catalogue order,
// the kinds of articles in each leaf group, and the condition groups with the
// demo customer's discounts. All texts are UTF-8 here; the writers turn them
// into Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo/demo.h"

namespace quendrik::demo {

// One kind of article of a leaf group: the description stem, its unit, the
// price unit codes it is sold in, its list price range and its sizes (a
// size is appended to the stem with one blank; "" adds nothing).
struct ArticleKind {
  std::string stem;
  std::string unit;            // exactly 4 characters
  std::string priceUnitCodes;  // one is drawn per article (" ", "1", "2", "3")
  int32_t priceMin = 0;        // cents per price unit
  int32_t priceMax = 0;
  std::vector<std::string> sizes;
};

// A line of the product group file. Leaf groups (5-character codes) carry
// their articles' description; upper levels only code and name.
struct GroupDefinition {
  std::string code;
  std::string name;
  int weight = 0;  // share of the articles (leaf groups only)
  std::vector<std::string> conditionGroups;  // the first is the usual one
  std::string priceTypes;                    // one character drawn per article
  std::vector<std::string> packFields;       // 6-character PackUnitField values
  int32_t copperMin = 0;                     // PriceType "K": copper weight range,
  int32_t copperMax = 0;                     // hundredths of a kilogram
  std::vector<std::string> secondLines;      // DescriptionLine2 choices ("" included)
  std::vector<ArticleKind> kinds;

  // Whether this is a leaf group (a 5-character code).
  bool IsLeaf() const { return code.size() == 5; }
};

// The product groups in catalogue order (every code's prefixes come before it).
std::vector<GroupDefinition> BuildAssortment();

// The condition groups used by the assortment with the demo customer's terms,
// in the order the discount file lists them ("000" and the "407" keys
// included; keys without an entry have hasEntry false).
std::vector<ConditionGroupTerms> BuildConditionTerms();

}  // namespace quendrik::demo
