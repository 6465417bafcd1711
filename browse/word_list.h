// The word list of the catalogue: every word of the searched descriptions
// (the normal form of positions 11-90, split at its blanks) of 4 or more
// characters, once, with the number of records that hold it. The search
// that forgives typing errors looks its spellings up here instead of in
// the article file. Since a search word holds no blank, a search word of 4
// or more characters that occurs in no word of the list occurs in no
// description either.
//
// Like the number index (catalog/number_index.h), the list of a catalogue
// of kKeepIndexFromRecords records or more is kept between runs in the
// cache folder, in a file named after the article file's path
// (KeptWordListPath), written whole or not at all:
//   magic     8 bytes "QWORDS02"
//   identity  device, inode (8 bytes each), size, last-write and change
//             times in ns (8 bytes each, signed) of the article file it was
//             made from
//   records   8 bytes: records read
//   words     8 bytes: number of words
//   then per word, sorted by length and then by bytes: 1 byte length,
//             the bytes (UTF-8), 4 bytes count
//   checksum  8 bytes: FNV-1a 64 of everything before it
// All numbers little-endian. A kept list that is missing, stale, foreign
// or damaged is made again; smaller catalogues make theirs in memory on the
// first search that needs it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace quendrik {

struct ArticleFile;

// Words shorter than this are never forgiven and not listed.
inline constexpr size_t kShortestListedWord = 4;

struct CatalogueWords {
  FileIdentity identity;   // of the article file it was made from
  int64_t records = 0;     // records read
  std::vector<std::string> words;  // sorted by length, then bytes
  std::vector<uint32_t> counts;    // records holding each word
  std::string joined;              // " " and every word followed by " "
};

// Whether `word` (normal form, no blank) occurs in a word of the list.
bool OccursInListedWord(const CatalogueWords& list, std::string_view word);

// What browsing keeps of the word list: the list of the open file, made on
// first need, and where it is kept.
struct WordListState {
  std::string keepFolder;  // empty: ProgramCacheFolder()
  int64_t keepFromRecords = 100000;
  std::unique_ptr<CatalogueWords> list;
  // For tests and benchmarks: lists made by reading the article file, and
  // lists taken from a kept file.
  int64_t builds = 0;
  int64_t keptLoads = 0;
};

// Whether `word` (normal form) belongs in the list: 4 or more characters.
bool IsListedWord(std::string_view word);

// The word list of the open article file: the one held when it was made
// from the file as it is now, else a kept one, else made by reading every
// record (and kept when the file is large). Null when no file is open.
const CatalogueWords* CatalogueWordList(WordListState& state, ArticleFile& articles);

// Makes the list by reading every record of `articles`.
std::unique_ptr<CatalogueWords> MakeWordList(ArticleFile& articles);

// The kept file's bytes for `list` and the list read from such bytes (null
// when they are not a sound list).
std::string KeptWordListBytes(const CatalogueWords& list);
std::unique_ptr<CatalogueWords> ReadKeptWordList(std::string_view bytes);

// The file the word list of the article file at `article_path` is kept
// in, within `folder`.
std::string KeptWordListPath(const std::string& folder, const std::string& article_path);

}  // namespace quendrik
