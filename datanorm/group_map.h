// Catalogue codes for DATANORM product groups.
//
// The catalogue's group tree takes its levels from the length of a code:
// an upper level has 1 to 4 characters, a leaf (the only level that holds
// articles) 5, and a leaf's code begins with the code of the group above
// it. DATANORM codes are free text of any length ("12", "020101", "Bade",
// "004.050"), and product group codes are often unique only within their
// main group. So each DATANORM main group becomes an upper-level group and
// each of its product groups a leaf below it:
//   - a main group keeps its code when it has 1 to 4 printable ASCII
//     characters (no ";" and no blank), no other main group's code begins
//     with it or is its beginning, and its leaves fit below it;
//   - a product group keeps its code when it has 5 such characters and
//     begins with its main group's kept code;
//   - every other group gets a code: a main group two characters of
//     0-9 and A-Z, a product group its main group's code followed by such
//     characters, the first free ones in the order the groups are met.
// Articles whose product group the group file does not know go to a leaf
// "Sonstige" of their main group; articles without any group to the upper
// group "Ohne Warengruppe".
//
// So that the same DATANORM groups get the same codes in the next delivery
// (saved orders keep their group hints), the codes are kept in a mapping
// file beside the catalogue, which the next build reads first. Its lines
// (Windows-1252, CR LF; a line beginning with ";" is a comment):
//   H;main group;code                  an upper-level group
//   W;main group;product group;code    a leaf (product group empty: the
//                                      main group's "Sonstige" leaf)
// The main group of "Ohne Warengruppe" is empty. Codes of groups that a
// delivery no longer has stay in the file, reserved for their group.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quendrik::datanorm {

// The mapping file's name in the catalogue folder.
inline constexpr const char* kGroupMapFileName = "Wgruppen.map";

// The names of the groups made by the mapping.
inline constexpr const char* kOtherGroupName = "Sonstige";
inline constexpr const char* kNoGroupName = "Ohne Warengruppe";

// A group of the catalogue made from the mapping: its code and name
// (Windows-1252).
struct CatalogueGroup {
  std::string code, name;
};

class GroupMap {
 public:
  // Reads the mapping file of an earlier build. False, with the reason
  // (naming the line), for a line that cannot be read; what was read
  // before it is kept.
  bool Load(std::string_view text, std::string& reason);

  // A main group or a product group of the group file, in its order.
  // Names are Windows-1252; a later name replaces an earlier empty one.
  void AddMain(const std::string& main, const std::string& name);
  void AddProduct(const std::string& main, const std::string& product, const std::string& name);

  // Whether the group file named the groups.
  bool KnowsMain(const std::string& main) const;
  bool KnowsProduct(const std::string& main, const std::string& product) const;
  // The main group of `product` when exactly one main group has it.
  bool FindMainOf(const std::string& product, std::string& main) const;

  // The leaf that holds an article of these groups (an empty product for
  // the main group's "Sonstige" leaf, both empty for "Ohne Warengruppe"),
  // made when it is new; groups met only here are named by their codes.
  // Returns the leaf's number, valid until Assign.
  uint32_t Leaf(const std::string& main, const std::string& product);

  // Gives every group its code. False, with the reason, when a main group
  // has more product groups than its code leaves room for.
  bool Assign(std::string& reason);

  // After Assign: the 5-character code of leaf `leaf`.
  const std::string& LeafCode(uint32_t leaf) const;

  // After Assign: the groups that hold leaves, upper levels and leaves, in
  // the order of their codes.
  std::vector<CatalogueGroup> Groups() const;

  // After Assign: the mapping file's text (every code, also those loaded
  // and not used this time).
  std::string Text() const;

  // How many groups kept their DATANORM code, got a new code, or took the
  // code of the mapping file (for the summary).
  struct Counts {
    int64_t kept = 0, assigned = 0, mapped = 0;
  };
  Counts counts() const { return counts_; }

 private:
  struct Main {
    std::string name;
    bool named = false;   // by the group file
    std::string code;     // after Assign (or from the mapping file)
    bool fromMap = false;
    std::vector<uint32_t> leaves;  // in the order met
  };
  struct LeafGroup {
    std::string main, product, name;
    bool named = false;
    bool used = false;  // holds articles (or was named by the group file)
    std::string code;
    bool fromMap = false;
  };

  Main& MainGroup(const std::string& main);
  uint32_t LeafOf(const std::string& main, const std::string& product);

  std::vector<std::string> mainOrder_;        // main groups in the order met
  std::map<std::string, Main> mains_;
  std::vector<LeafGroup> leaves_;
  std::map<std::pair<std::string, std::string>, uint32_t> leafIndex_;
  std::multimap<std::string, std::string> productMains_;  // product -> main, from the group file
  Counts counts_;
};

}  // namespace quendrik::datanorm
