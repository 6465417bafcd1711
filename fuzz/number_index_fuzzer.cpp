// The kept number index in the cache folder, whatever it holds: the user's
// own file, which a crash, a full disk or another program may have left
// damaged or changed. The input's first byte says how much of the file the
// target mends before it is taken up: bit 0 puts the article file's
// identity and record count into the trailer and seals it (else hardly an
// input gets past the trailer), bit 1 seals the pieces' checksums, bit 2
// the checksum of each piece of the tables (a file changed on purpose).
// Every lookup must give the answer of the plain scan: the kept index is a
// cache, it may make a lookup fast, never change what it finds.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/article_file.h"
#include "catalog/number_index.h"
#include "fuzz/build_support.h"
#include "fuzz/fuzz_support.h"
#include "platform/cache_folder.h"
#include "support/fixture.h"

using namespace quendrik;
using namespace quendrik::fuzzing;

namespace {

// The trailer's fields, as the kept file holds them (the last 88 bytes).
constexpr size_t kTrailer = 88;
constexpr size_t kDeviceAt = 8, kInodeAt = 16, kSizeAt = 24, kModifiedAt = 32, kRecordsAt = 40;
constexpr size_t kSumsChecksumAt = 72, kChecksumAt = 80;
constexpr size_t kPiece = 16384;

// Repeated numbers within and across groups, a group split in two runs, a
// zero byte in a number and one in a group code: 600 records, three blocks
// of 256, so that a lookup depends on some blocks and not on others.
std::string Catalogue() {
  std::vector<testing::RecordSpec> specs(600);
  const char* groups[] = {"AB001", "AB002", "AB001", "AB003"};
  for (size_t i = 0; i < specs.size(); ++i) {
    specs[i].number = std::to_string(100 + i % 37) + "." + std::to_string(i % 5);
    specs[i].group = groups[i * 4 / specs.size()];
    specs[i].line1 = "Rohr";
  }
  std::string bytes = testing::MakeArticleFile(specs);
  bytes[8 * 121 + 3] = '\0';
  bytes[300 * 121 + 107 + 2] = '\0';
  return bytes;
}

struct IndexLookup {
  std::string key;
  int64_t start;
  std::string hint;
};

std::vector<IndexLookup> Lookups(const std::string& bytes) {
  std::vector<IndexLookup> lookups = {{"999.9     ", 0, ""}, {"100.1", 0, ""}, {"", 0, ""}};
  const std::string hints[] = {"", "AB001", "AB002", "AB003", std::string("AB\0", 3)};
  for (size_t at = 0, n = 0; at + 10 <= bytes.size(); at += 121 * 23, n += 23) {
    for (const std::string& hint : hints) {
      lookups.push_back({bytes.substr(at, 10), 0, hint});
      lookups.push_back({bytes.substr(at, 10), static_cast<int64_t>(n / 2), hint});
    }
  }
  return lookups;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(std::string& bytes, size_t at, uint64_t value) { std::memcpy(&bytes[at], &value, 8); }

struct Setup {
  std::string articlePath, keep, keptPath, genuine;
  std::vector<IndexLookup> lookups;
  std::vector<int64_t> answers;  // of the plain scan
  FileIdentity identity;
  int64_t records = 0;

  Setup() {
    const std::string bytes = Catalogue();
    articlePath = WriteScratchFile("Artikel.dat", bytes);
    keep = ScratchFolder() + "cache/";
    if (!MakeOwnCacheFolder(keep)) PropertyFailed("the cache folder is refused");
    keptPath = KeptIndexPath(keep, articlePath);
    ArticleFile articles;
    Open(articles);
    if (!PrepareNumberIndex(articles)) PropertyFailed("the index cannot be made");
    identity = articles.identity;
    records = articles.recordsBegun;
    lookups = Lookups(bytes);
    for (const IndexLookup& l : lookups) answers.push_back(ScanNumberRecord(articles, l.key, l.start, l.hint));
    genuine = ReadFile(keptPath);
    if (genuine.size() < kTrailer) PropertyFailed("no index was kept");
  }

  void Open(ArticleFile& articles) const {
    articles.numbers.setup.keepFolder = keep;
    articles.numbers.setup.keepFromRecords = 0;
    articles.numbers.setup.background = false;
    if (!OpenArticleFile(articles, articlePath)) PropertyFailed("the article file cannot be opened");
  }
};

// The pieces' checksums lie between the tables and the trailer: one for
// each 16 KiB of the tables. How many, from the file's size alone.
bool TableBytes(size_t size, size_t& table_bytes) {
  for (size_t pieces = 1; 8 * pieces + kTrailer <= size; ++pieces) {
    table_bytes = size - kTrailer - 8 * pieces;
    if ((table_bytes + kPiece - 1) / kPiece == pieces) return true;
  }
  return false;
}

void Mend(std::string& kept, uint8_t how, const Setup& setup) {
  if (kept.size() < kTrailer) return;
  const size_t trailer = kept.size() - kTrailer;
  size_t table_bytes = 0;
  if ((how & 6) != 0 && TableBytes(kept.size(), table_bytes)) {
    const size_t sums = table_bytes;
    if ((how & 4) != 0) {
      for (size_t at = 0, i = 0; at < table_bytes; at += kPiece, ++i) {
        const size_t length = std::min(kPiece, table_bytes - at);
        Put(kept, sums + 8 * i, KeptIndexChecksum(std::string_view(kept).substr(at, length)));
      }
    }
    Put(kept, trailer + kSumsChecksumAt,
        KeptIndexChecksum(std::string_view(kept).substr(sums, trailer - sums)));
  }
  if ((how & 1) != 0) {
    Put(kept, trailer + kDeviceAt, setup.identity.device);
    Put(kept, trailer + kInodeAt, setup.identity.inode);
    Put(kept, trailer + kSizeAt, static_cast<uint64_t>(setup.identity.size));
    Put(kept, trailer + kModifiedAt, static_cast<uint64_t>(setup.identity.modifiedNs));
    Put(kept, trailer + kRecordsAt, static_cast<uint64_t>(setup.records));
  }
  if ((how & 7) != 0) {
    Put(kept, trailer + kChecksumAt, KeptIndexChecksum(std::string_view(kept).substr(trailer, kChecksumAt)));
  }
}

// Whether `found` is a record a lookup of `l` through tables changed on
// purpose may give: none, or one from the start on that carries the
// number. (Sealed runs of other groups may move a lookup with a group past
// its group's end: the tables are then believed.)
bool RealAnswer(ArticleFile& articles, const IndexLookup& l, int64_t found) {
  if (found == -1 || found == kNumberLookupFailed) return true;
  return found >= l.start && RecordExists(articles, found) &&
         RecordBytes(articles, found).substr(0, 10) == l.key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 64 * 1024) return 0;
  static const Setup setup;
  std::string kept(AsText(data + 1, size - 1));
  Mend(kept, data[0], setup);
  {
    std::ofstream out(setup.keptPath, std::ios::binary | std::ios::trunc);
    out.write(kept.data(), static_cast<std::streamsize>(kept.size()));
    if (!out.flush()) PropertyFailed("the kept index cannot be written");
  }
  ::chmod(setup.keptPath.c_str(), 0600);

  // Tables changed on purpose and sealed again look like sound ones: a
  // lookup may then miss an article or give another record of the number,
  // never a record that does not carry it.
  const bool forged = (data[0] & 4) != 0;
  ArticleFile articles;
  setup.Open(articles);
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < setup.lookups.size(); ++i) {
      const IndexLookup& l = setup.lookups[i];
      const int64_t found = FindNumberRecord(articles, l.key, l.start, l.hint);
      if (found != setup.answers[i] && (!forged || !RealAnswer(articles, l, found))) {
        std::fprintf(stderr, "key \"%s\" from %lld, group \"%s\": %lld, the scan %lld\n",
                     l.key.c_str(), static_cast<long long>(l.start), l.hint.c_str(),
                     static_cast<long long>(found), static_cast<long long>(setup.answers[i]));
        PropertyFailed("a lookup through the kept index differs from the scan");
      }
    }
  }
  return 0;
}
