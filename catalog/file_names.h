// The names of the catalogue's files in its folder, as the program reads
// them and the wholesaler's side writes and checks them.
#pragma once

#include <cstddef>

namespace quendrik {

inline constexpr const char* kArticleFileName = "Artikel.dat";
inline constexpr const char* kGroupFileName = "Wgruppen.str";
inline constexpr const char* kNumberFileName = "Artikelnummern.dat";  // catalog/article_numbers.h
inline constexpr const char* kBranchFileName = "Quendrik.dat";
inline constexpr const char* kContactFileName = "Kontakt.txt";
inline constexpr const char* kNoticeFileName = "Hinweise.txt";

// The most lines of a group file the program reads: a file of more lines
// than the group tree shows is refused at the start (it is no
// catalogue's, and the tree would take minutes and gigabytes to fill), so
// the builder does not write one and the check does not pass one.
inline constexpr size_t kMaxGroupLines = 50000;

}  // namespace quendrik
