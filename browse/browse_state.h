// What browsing the catalogue keeps: the selected group, the listing and
// the search.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "browse/word_list.h"

namespace quendrik {

// The 16 words of a description search (slots 1 to 16; slot 0 unused).
struct SearchWords {
  std::array<std::string, 17> slots;
  int count = 0;
};

// Group tree, listing and search.
struct BrowseState {
  int selectedGroup = 0;           // index into the group tree
  int lastTreeSelection = 0;
  int endMarker = -1;              // index of the end marker entry
  std::string highestGroupCode;    // 8-bit bytes, like every group code
  std::string pendingSearch;       // UTF-8
  bool searchByNumber = false;     // the "Artikelnummer" option
  SearchWords searchWords;
  std::vector<int64_t> rowRecords; // record number of every article list row
  WordListState words;             // the catalogue's words, for typing errors
};

}  // namespace quendrik
