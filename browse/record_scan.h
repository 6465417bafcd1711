// The forward scan of a listing: from a group's first record while the
// records carry the group's code, each record tested by the listing's
// filter on its raw bytes. Records are read through the article file's
// scan block (about 124 KB per read); a description search looks for its
// anchor run over all the records of a block at once and tests in full
// only the records it finds the run in. A search of the whole catalogue
// reads and tests its blocks on every core.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "browse/search_anchor.h"
#include "catalog/article_file.h"

namespace quendrik {

// What a record must hold to be listed.
struct RecordFilter {
  // AnyText: the description passes the test of one of the alternatives.
  enum class Kind { All, Number, Text, AnyText };
  struct Alternative {
    const SearchWords* words = nullptr;
    SearchAnchor anchor;
  };
  Kind kind = Kind::All;
  std::string numberBytes;       // Number: the record's first bytes (Windows-1252)
  bool numberEncodable = true;   // Number: false when the text has no Windows-1252 form
  const SearchWords* words = nullptr;  // Text: the search words
  SearchAnchor anchor;           // Text: the quick first test
  std::vector<Alternative> alternatives;  // AnyText
};

// The threads of a whole-catalogue scan: every core the system reports,
// 1 on a single core or when it reports none.
int ScanThreads();

// Calls `hit` (record number) for every record from `first` on that passes
// `filter`, in record order, while a record begins in the file and its
// first code.size() GroupCode bytes (positions 108 on, cut at a zero byte
// or the end of the record) equal `code`; stops early when `hit` returns
// false. A `first` where no record begins scans nothing. The same records
// as testing each one in turn: all for All; for Number those whose bytes
// begin with the number bytes; for Text those whose description (positions
// 11-90, as cut) passes MayMatchSearchWords and MatchesSearchWords; for
// AnyText those whose description passes both for one alternative.
//
// With an empty `code` and a Number or Text filter, a scan of more than one
// block runs on `threads` worker threads, which read the file by positional
// reads into blocks of their own and never touch `articles`' window or scan
// block; `hit` is still called on the calling thread only, with the same
// records in the same order. `filter` and the bytes of `articles` must not
// change during the call. threads <= 1: the calling thread alone.
void ScanRecords(ArticleFile& articles, int64_t first, std::string_view code,
                 const RecordFilter& filter, const std::function<bool(int64_t)>& hit,
                 int threads = ScanThreads());

}  // namespace quendrik
