// The names of the catalogue's files in its folder, as the program reads
// them and the wholesaler's side writes and checks them.
#pragma once

namespace quendrik {

inline constexpr const char* kArticleFileName = "Artikel.dat";
inline constexpr const char* kGroupFileName = "Wgruppen.str";
inline constexpr const char* kNumberFileName = "Artikelnummern.dat";  // catalog/article_numbers.h
inline constexpr const char* kBranchFileName = "Quendrik.dat";
inline constexpr const char* kContactFileName = "Kontakt.txt";
inline constexpr const char* kNoticeFileName = "Hinweise.txt";

}  // namespace quendrik
