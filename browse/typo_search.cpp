// The search that forgives typing errors (see browse/typo_search.h).
//
// Record positions used (1-based, as in catalog/article_file.h): 11-90,
// the searchable description.
#include "browse/typo_search.h"

#include <algorithm>
#include <array>
#include <utility>

#include "browse/listing.h"
#include "browse/record_scan.h"
#include "browse/search.h"
#include "browse/search_anchor.h"
#include "catalog/article_file.h"
#include "platform/system.h"
#include "platform/text.h"

namespace quendrik {

namespace {

// Changed words looked at per search word: the closest and most common.
constexpr size_t kCandidatesPerWord = 8;

// The characters of `utf8`, at most kNormalLength of them (a search word
// or a word of a normal form is never longer).
struct Characters {
  std::array<char32_t, kNormalLength + 1> c{};
  size_t size = 0;
  explicit Characters(std::string_view utf8) {
    size_t pos = 0;
    while (pos < utf8.size() && size < c.size()) c[size++] = DecodeUtf8(utf8, pos);
  }
};

bool HasDigit(std::string_view word) {
  return std::any_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A changed word for one slot: the word, its differences from the typed
// one and how many records hold it.
struct Candidate {
  std::string word;
  int differences = 0;
  uint32_t count = 0;
};

// A spelling being put together: the candidate chosen for each slot so far.
struct Partial {
  std::vector<size_t> chosen;
  int differences = 0;
  uint64_t commonness = 0;  // the counts of the changed words, summed
};

bool PartialBefore(const Partial& a, const Partial& b) {
  if (a.differences != b.differences) return a.differences < b.differences;
  if (a.commonness != b.commonness) return a.commonness > b.commonness;
  return a.chosen < b.chosen;
}

}  // namespace

// The usual row-by-row table, two rows back for the swap, with the search
// given up once a whole row lies above the limit.
int SpellingDistance(std::string_view a, std::string_view b, int limit) {
  const Characters x(a), y(b);
  const size_t n = x.size, m = y.size;
  const int over = limit + 1;
  if ((n > m ? n - m : m - n) > static_cast<size_t>(limit)) return over;
  std::array<int, kNormalLength + 2> before{}, previous{}, current{};
  for (size_t j = 0; j <= m; ++j) previous[j] = static_cast<int>(j);
  for (size_t i = 1; i <= n; ++i) {
    current[0] = static_cast<int>(i);
    int row_min = current[0];
    for (size_t j = 1; j <= m; ++j) {
      const int cost = x.c[i - 1] == y.c[j - 1] ? 0 : 1;
      int d = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && x.c[i - 1] == y.c[j - 2] && x.c[i - 2] == y.c[j - 1]) {
        d = std::min(d, before[j - 2] + 1);
      }
      current[j] = d;
      row_min = std::min(row_min, d);
    }
    if (row_min > limit) return over;
    before = previous;
    previous = current;
  }
  return std::min(previous[m], over);
}

int AllowedDifferences(std::string_view word) {
  if (HasDigit(word)) return 0;
  const size_t length = CharCount(word);
  if (length < kShortestListedWord) return 0;
  return length < 8 ? 1 : 2;
}

// Per slot the words it may hold: the typed word when it may occur in a
// description (it is shorter than the listed words, or occurs in one of
// them), else the closest listed words without a digit. Then the
// spellings put together slot by slot, keeping the best kMaxSpellings + 1
// at each step (the typed spelling among them), which keeps the best ones
// in all since the differences and counts of the slots add up. A slot
// that may hold nothing leaves no spelling at all: its typed word occurs
// nowhere and has no close word.
std::vector<Spelling> ForgivingSpellings(const SearchWords& typed, const CatalogueWords& list) {
  const int count = std::min(typed.count, kMaxSearchWords);
  if (count <= 0) return {};
  std::vector<std::vector<Candidate>> slots(static_cast<size_t>(count));
  bool changed = false;
  for (int i = 1; i <= count; ++i) {
    const std::string& word = typed.slots[static_cast<size_t>(i)];
    std::vector<Candidate>& candidates = slots[static_cast<size_t>(i - 1)];
    const size_t length = CharCount(word);
    const bool occurs = length < kShortestListedWord || OccursInListedWord(list, word);
    if (occurs) {
      candidates.push_back(Candidate{word, 0, 0});
      continue;
    }
    const int allowed = AllowedDifferences(word);
    if (allowed == 0) return {};
    for (size_t k = 0; k < list.words.size(); ++k) {
      const std::string& w = list.words[k];
      // Byte lengths bound character counts: a word of fewer bytes than
      // `length - allowed` has fewer characters.
      if (w.size() + static_cast<size_t>(allowed) < length || HasDigit(w)) continue;
      const int d = SpellingDistance(word, w, allowed);
      if (d <= allowed) candidates.push_back(Candidate{w, d, list.counts[k]});
    }
    if (candidates.empty()) return {};
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
      if (a.differences != b.differences) return a.differences < b.differences;
      if (a.count != b.count) return a.count > b.count;
      return a.word < b.word;
    });
    if (candidates.size() > kCandidatesPerWord) candidates.resize(kCandidatesPerWord);
    changed = true;
  }
  if (!changed) return {};

  std::vector<Partial> partials(1);
  for (const std::vector<Candidate>& candidates : slots) {
    std::vector<Partial> next;
    for (const Partial& partial : partials) {
      for (size_t c = 0; c < candidates.size(); ++c) {
        Partial longer = partial;
        longer.chosen.push_back(c);
        longer.differences += candidates[c].differences;
        longer.commonness += candidates[c].count;
        next.push_back(std::move(longer));
      }
    }
    std::sort(next.begin(), next.end(), PartialBefore);
    if (next.size() > kMaxSpellings + 1) next.resize(kMaxSpellings + 1);
    partials = std::move(next);
  }

  std::vector<Spelling> spellings;
  for (const Partial& partial : partials) {
    if (partial.differences == 0) continue;  // the spelling typed
    Spelling spelling;
    spelling.differences = partial.differences;
    spelling.words.count = count;
    for (int i = 1; i <= count; ++i) {
      const std::string& word =
          slots[static_cast<size_t>(i - 1)][partial.chosen[static_cast<size_t>(i - 1)]].word;
      spelling.words.slots[static_cast<size_t>(i)] = word;
      if (i > 1) spelling.text += ' ';
      spelling.text += word;
    }
    spellings.push_back(std::move(spelling));
    if (spellings.size() == kMaxSpellings) break;
  }
  return spellings;
}

std::string ForgivingNote(const std::string& typed, const std::vector<std::string>& shown) {
  std::string note = "Keine Treffer für »" + typed + "«, gezeigt für ";
  for (size_t i = 0; i < shown.size(); ++i) {
    if (i > 0) note += ", ";
    note += "»" + shown[i] + "«";
  }
  return note;
}

bool NeedsForgiving(const SearchWords& typed, const CatalogueWords& list) {
  for (int i = 1; i <= std::min(typed.count, kMaxSearchWords); ++i) {
    const std::string& word = typed.slots[static_cast<size_t>(i)];
    if (CharCount(word) >= kShortestListedWord && !OccursInListedWord(list, word)) return true;
  }
  return false;
}

// One scan for all spellings (RecordFilter::Kind::AnyText). Each hit is
// given the first spelling, in the order of fewest differences, that it
// matches. Hits are kept per number of differences up to kRowLimit each,
// and the scan stops once the fewest differences possible have kRowLimit.
int ListForgiving(BrowseState& browse, const GroupTree& groups, PricingContext pricing,
                  UserInterface& ui, const SearchWords& typed, const CatalogueWords& list) {
  const ProductGroup empty_group;
  const ProductGroup& group = BeginListing(browse, groups, ui, empty_group);
  const bool has_group = &group != &empty_group;
  ui.SetListInfo("Gesucht:  " + browse.pendingSearch);
  browse.searchWords = typed;
  const int64_t start_ms = TickMilliseconds();
  const std::vector<Spelling> spellings = ForgivingSpellings(typed, list);
  if (spellings.empty()) {
    EndListing(browse, ui, 0, start_ms);
    return 0;
  }

  RecordFilter filter;
  filter.kind = RecordFilter::Kind::AnyText;
  for (const Spelling& spelling : spellings) {
    filter.alternatives.push_back(
        RecordFilter::Alternative{&spelling.words, ChooseSearchAnchor(spelling.words)});
  }
  const int fewest = spellings.front().differences;
  const int most = spellings.back().differences;
  std::vector<int> kept(static_cast<size_t>(most + 1), 0);
  std::vector<std::pair<size_t, int64_t>> hits;  // spelling, record
  ScanRecords(pricing.articles, has_group ? group.firstRecord : -1, group.code, filter,
              [&](int64_t r) {
                if (!ReadArticleRecord(pricing.articles, r, pricing.current)) return true;
                const std::string_view description =
                    ByteSubstr(pricing.current.record, kDescriptionPos, kDescriptionLen);
                for (size_t s = 0; s < spellings.size(); ++s) {
                  if (!MatchesSearchWords(description, spellings[s].words)) continue;
                  int& at = kept[static_cast<size_t>(spellings[s].differences)];
                  if (at < kRowLimit) {
                    ++at;
                    hits.emplace_back(s, r);
                  }
                  break;
                }
                return kept[static_cast<size_t>(fewest)] < kRowLimit;
              });
  std::stable_sort(hits.begin(), hits.end(), [&](const auto& a, const auto& b) {
    return spellings[a.first].differences < spellings[b.first].differences;
  });
  if (hits.size() > static_cast<size_t>(kRowLimit)) hits.resize(static_cast<size_t>(kRowLimit));

  std::vector<size_t> used;
  int rows = 0;
  for (const auto& [s, r] : hits) {
    if (!ReadArticleRecord(pricing.articles, r, pricing.current)) continue;
    ParseArticle(pricing.current);
    PutArticleRow(browse, pricing, ui, -1);
    ++rows;
    if (std::find(used.begin(), used.end(), s) == used.end()) used.push_back(s);
  }
  if (rows > 0) {
    std::vector<std::string> shown;
    for (const size_t s : used) shown.push_back(spellings[s].text);
    std::string typed_text;
    for (int i = 1; i <= std::min(typed.count, kMaxSearchWords); ++i) {
      if (i > 1) typed_text += ' ';
      typed_text += typed.slots[static_cast<size_t>(i)];
    }
    ui.ShowSearchNote(ForgivingNote(typed_text, shown));
  }
  EndListing(browse, ui, rows, start_ms);
  return rows;
}

}  // namespace quendrik
