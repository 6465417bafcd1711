// The kept word list in the cache folder, whatever it holds. Two ways, by
// the input's first byte:
//  - bit 0 set: the rest, its checksum sealed, is read as a kept list; a
//    list read is sound (every word listed, sorted, the counts as held)
//    and written again to the very same bytes;
//  - bit 0 clear: the rest is the kept list of a small catalogue, its
//    identity and record count made those of the catalogue (sealed again
//    only when its own checksum held, so that damage stays damage); the
//    list the search then works with must be the one made by reading the
//    catalogue: the kept list is a cache.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "browse/word_list.h"
#include "catalog/article_file.h"
#include "fuzz/build_support.h"
#include "fuzz/fuzz_support.h"
#include "platform/cache_folder.h"
#include "support/fixture.h"

using namespace quendrik;
using namespace quendrik::fuzzing;

namespace {

uint64_t Fnv64(std::string_view bytes) {
  uint64_t h = 0xCBF29CE484222325u;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001B3u;
  }
  return h;
}

void Put(std::string& bytes, size_t at, uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

uint64_t Get(std::string_view bytes, size_t at) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

void Seal(std::string& bytes) { Put(bytes, bytes.size() - 8, Fnv64(std::string_view(bytes).substr(0, bytes.size() - 8))); }

struct Setup {
  std::string articlePath, keep;
  FileIdentity identity;
  int64_t records = 0;
  std::unique_ptr<CatalogueWords> made;

  Setup() {
    articlePath = WriteScratchFile("Artikel.dat", SampleArticleBytes());
    keep = ScratchFolder() + "cache/";
    if (!MakeOwnCacheFolder(keep)) PropertyFailed("the cache folder is refused");
    ArticleFile articles;
    if (!OpenArticleFile(articles, articlePath)) PropertyFailed("the article file cannot be opened");
    identity = articles.identity;
    records = articles.recordsBegun;
    made = MakeWordList(articles);
  }
};

void CheckSound(const CatalogueWords& list, std::string_view bytes) {
  if (list.words.size() != list.counts.size()) PropertyFailed("words and counts differ in number");
  for (size_t i = 0; i < list.words.size(); ++i) {
    const std::string& w = list.words[i];
    if (!IsListedWord(w) || w.find(' ') != std::string::npos) PropertyFailed("a word that is not listed");
    if (i > 0) {
      const std::string& v = list.words[i - 1];
      if (v.size() > w.size() || (v.size() == w.size() && v >= w)) PropertyFailed("the words are not sorted");
    }
    if (!OccursInListedWord(list, w)) PropertyFailed("a word of the list is not found in it");
  }
  if (KeptWordListBytes(list) != bytes) PropertyFailed("the list read is not written back to its bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 64 * 1024) return 0;
  static const Setup setup;
  std::string kept(AsText(data + 1, size - 1));
  constexpr size_t kHead = 8 + 7 * 8;  // magic, identity, records, words
  if ((data[0] & 1) != 0) {
    if (kept.size() >= kHead + 8) Seal(kept);
    if (std::unique_ptr<CatalogueWords> list = ReadKeptWordList(kept)) CheckSound(*list, kept);
    return 0;
  }
  if (kept.size() >= kHead + 8) {
    const bool sealed = Get(kept, kept.size() - 8) == Fnv64(std::string_view(kept).substr(0, kept.size() - 8));
    Put(kept, 8, setup.identity.device);
    Put(kept, 16, setup.identity.inode);
    Put(kept, 24, static_cast<uint64_t>(setup.identity.size));
    Put(kept, 32, static_cast<uint64_t>(setup.identity.modifiedNs));
    Put(kept, 40, static_cast<uint64_t>(setup.identity.changedNs));
    Put(kept, 48, static_cast<uint64_t>(setup.records));
    if (sealed) Seal(kept);
  }
  const std::string kept_path = KeptWordListPath(setup.keep, setup.articlePath);
  WriteScratchFile(kept_path.substr(ScratchFolder().size()), kept);

  ArticleFile articles;
  if (!OpenArticleFile(articles, setup.articlePath)) PropertyFailed("the article file cannot be opened");
  WordListState state;
  state.keepFolder = setup.keep;
  state.keepFromRecords = 0;
  const CatalogueWords* list = CatalogueWordList(state, articles);
  if (list == nullptr || list->words != setup.made->words || list->counts != setup.made->counts) {
    PropertyFailed("the word list differs from the one the catalogue makes");
  }
  return 0;
}
