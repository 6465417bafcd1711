// The article numbers file and the finding of an article by its number
// (layout in catalog/article_numbers.h).
#include "catalog/article_numbers.h"

#include <algorithm>
#include <cstring>

#include "catalog/article_file.h"
#include "catalog/number_index.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/text.h"

namespace quendrik {

namespace {

// Writes the numbers file as fixed-length lines and looks articles up in it by delivered number or
// EAN. The file runs from a header through one article line per record to two sorted sections,
// EANs and long delivered numbers, whose lines end in a record number. OpenNumberFile checks
// header and size before it sets `usable`, and the lookups depend on that flag. FindArticle tries
// Artikel.dat's own number first, then binary-searches the sorted sections; a record found there
// counts only when its article line agrees with Artikel.dat and carries the number sought.
constexpr char kMagic[] = "NUMMERN";
constexpr size_t kMagicLen = 7;
constexpr size_t kCountDigits = 10;
constexpr size_t kFileNumberLen = static_cast<size_t>(kArticleNumberLen);
constexpr size_t kRecordDigits = 10;

// Longer text is cut to `width`: a line that grew would shift the lines after it, and readers
// compute their offsets from fixed lengths.
void AppendPadded(std::string& out, std::string_view text, size_t width) {
  out.append(text.substr(0, width));
  if (text.size() < width) out.append(width - text.size(), ' ');
}

// Leading zeros make byte order equal number order, so 7 in ten digits is 0000000007 and sorts
// before 0000000012. `value` must fit in `width` digits, as it is not cut.
void AppendDigits(std::string& out, uint64_t value, size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) out.append(width - digits.size(), '0');
  out.append(digits);
}

// The value of `width` digits at `p`; -1 when one is not a digit.
int64_t ReadDigits(const char* p, size_t width) {
  // Signs and blanks count as non-digits, so -1 cannot be mistaken for a value read. The ten-digit
  // fields used here stay far below the int64_t limit.
  int64_t value = 0;
  for (size_t i = 0; i < width; ++i) {
    if (p[i] < '0' || p[i] > '9') return -1;
    value = value * 10 + (p[i] - '0');
  }
  return value;
}

// Lines read at once by the last step of a binary search.
constexpr int64_t kSearchBlockLines = 32;
// Keys of the upper steps kept at most (about 4 MB): the upper levels come
// first and stay, deeper ones are read each time once these are full.
constexpr size_t kKeptProbes = 65536;

// `length` bytes at `offset`; shorter or empty where the file ends or
// cannot be read.
std::string ReadBytes(const NumberFile& numbers, int64_t offset, int64_t length) {
  std::string bytes(static_cast<size_t>(length), '\0');
  // A read error gives a negative count and ends as an empty string; callers compare the length
  // with what they asked for to notice a short read.
  const int64_t got = numbers.file.ReadAt(offset, bytes.data(), length);
  bytes.resize(static_cast<size_t>(got > 0 ? got : 0));
  return bytes;
}

// The header is as long as an article line, hence 1 + n. With n equal to the number of articles
// this is the end of the article lines, where the EAN lines begin.
int64_t ArticleLineOffset(int64_t n) { return kNumberLineLength * (1 + n); }
int64_t GtinLinesOffset(const NumberFile& numbers) { return ArticleLineOffset(numbers.articles); }
int64_t LongLinesOffset(const NumberFile& numbers) {
  return GtinLinesOffset(numbers) + kGtinLineLength * numbers.gtins;
}

// The article line of record `n` (41 bytes; shorter when it cannot be read).
std::string ArticleLine(const NumberFile& numbers, int64_t n) {
  return ReadBytes(numbers, ArticleLineOffset(n), kNumberLineLength);
}

// The records of the sorted lines at `offset` (`count` lines of `length`
// bytes) whose first key.size() bytes are `key`, in record order. The
// upper steps compare with kept keys; the last reads its lines at once.
std::vector<int64_t> SortedRecords(const NumberFile& numbers, int64_t offset, int64_t count,
                                   int64_t length, std::string_view key) {
  const auto width = static_cast<int64_t>(key.size());
  int64_t low = 0, high = count;
  // Lines before `low` have smaller keys, lines from `high` on have equal or larger ones, so the
  // first match is never skipped even among duplicates. With 100 lines and a key in the first few,
  // `high` goes 100, 50, 25 and the loop stops, as 25 lines fit one block.
  while (high - low > kSearchBlockLines) {
    const int64_t mid = low + (high - low) / 2;
    const int64_t at = offset + mid * length;
    std::string read;
    const std::string* probe = nullptr;
    // Probes are kept by file offset, so they hold only for the file now open. They are added even
    // through a const NumberFile, so two threads must not search the same one at once.
    if (const auto it = numbers.probes.find(at); it != numbers.probes.end()) {
      probe = &it->second;
    } else {
      read = ReadBytes(numbers, at, width);
      probe = numbers.probes.size() < kKeptProbes ? &numbers.probes.emplace(at, read).first->second : &read;
    }
    // A probe shorter than the key means the line could not be read in full; comparing it could
    // send the search the wrong way, so nothing is found.
    if (probe->size() != key.size()) return {};
    if (std::string_view(*probe) < key) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  std::vector<int64_t> records;
  // The block, and the lines after it while they still hold the key.
  for (int64_t first = low; first < count;) {
    const int64_t lines = std::min(kSearchBlockLines, count - first);
    const std::string block = ReadBytes(numbers, offset + first * length, lines * length);
    if (static_cast<int64_t>(block.size()) != lines * length) return records;
    for (int64_t i = 0; i < lines; ++i) {
      const std::string_view line(block.data() + i * length, static_cast<size_t>(length));
      const std::string_view own = line.substr(0, key.size());
      if (own < key) continue;
      // Smaller keys were passed over above, so a different key here is a larger one, and in
      // sorted lines no match can follow.
      if (own != key) return records;
      const int64_t r = ReadDigits(line.data() + key.size(), kRecordDigits);
      if (r >= 0) records.push_back(r);
    }
    first += lines;
  }
  return records;
}

// Whether the article line `line` of record `n` belongs to the record
// whose bytes are `record`: its positions 1-10 are the record's.
bool LineBelongs(std::string_view line, std::string_view record) {
  return line.size() == static_cast<size_t>(kNumberLineLength) && record.size() >= kFileNumberLen &&
         line.substr(0, kFileNumberLen) == record.substr(0, kFileNumberLen);
}

// The first of `records` at or after `start` (of the hint's GroupCode when
// it is given) whose article line belongs to it and passes `fits`.
template <typename Fits>
int64_t FirstFitting(ArticleFile& articles, const std::vector<int64_t>& records, int64_t start,
                     std::string_view hint, Fits&& fits) {
  const NumberFile& numbers = articles.deliveredNumbers;
  for (const int64_t r : records) {
    // The record number comes from the file's text, so it is checked against both files before it
    // is used to compute an offset.
    if (r < start || r >= numbers.articles || !RecordExists(articles, r)) continue;
    const std::string line = ArticleLine(numbers, r);
    const std::string_view record = RecordBytes(articles, r);
    if (!LineBelongs(line, record)) continue;
    if (!hint.empty() && ByteSubstr(record, kGroupCodePos, kGroupCodeLen) != hint) continue;
    // `fits` reads at fixed positions without a length check, so it must come after LineBelongs,
    // which has made sure that the line is complete.
    if (fits(line.data())) return r;
  }
  return -1;
}

}  // namespace

// Zeros on the left bring the shorter forms to one key: the eight digits 12345670 become
// 00000012345670. The std::min keeps the length from wrapping below zero for longer input, which
// is returned unpadded.
std::string Gtin14(std::string_view digits) {
  std::string key(kGtinLen - std::min(digits.size(), kGtinLen), '0');
  key.append(digits);
  return key;
}

void AppendNumberFileHeader(std::string& out, int64_t articles, int64_t gtins, int64_t long_numbers) {
  out.append(kMagic, kMagicLen);
  AppendDigits(out, static_cast<uint64_t>(articles), kCountDigits);
  AppendDigits(out, static_cast<uint64_t>(gtins), kCountDigits);
  AppendDigits(out, static_cast<uint64_t>(long_numbers), kCountDigits);
  // Two blanks and CR LF fill the header up to an article line: 7 + 3 * 10 + 4 = 41 bytes.
  // OpenNumberFile checks for exactly these four bytes.
  out.append("  \r\n");
}

void AppendArticleNumberLine(std::string& out, std::string_view file_number,
                             std::string_view delivered, std::string_view gtin) {
  // The file number leads the line because LineBelongs compares it with positions 1-10 of the
  // record, which shows whether the line and the record belong together.
  AppendPadded(out, file_number, kFileNumberLen);
  AppendPadded(out, delivered, kDeliveredNumberLen);
  AppendPadded(out, gtin, kGtinLen);
  out.append("\r\n");
}

void AppendGtinLine(std::string& out, std::string_view gtin14, int64_t record) {
  AppendPadded(out, gtin14, kGtinLen);
  AppendDigits(out, static_cast<uint64_t>(record), kRecordDigits);
  out.append("\r\n");
}

void AppendLongNumberLine(std::string& out, std::string_view delivered, int64_t record) {
  AppendPadded(out, delivered, kDeliveredNumberLen);
  AppendDigits(out, static_cast<uint64_t>(record), kRecordDigits);
  out.append("\r\n");
}

// The position in `articles` becomes the record number, so the entries must stand in the order of
// Artikel.dat's records.
std::string NumberFileBytes(const std::vector<ArticleNumbers>& articles) {
  std::vector<std::pair<std::string, int64_t>> gtins, longs;
  for (size_t n = 0; n < articles.size(); ++n) {
    const ArticleNumbers& a = articles[n];
    if (!a.gtin.empty()) gtins.emplace_back(Gtin14(a.gtin), static_cast<int64_t>(n));
    // Delivered numbers of up to 10 characters get no sorted line; FindArticle searches this
    // section only for numbers of 11 to 15 characters.
    if (a.delivered.size() > kFileNumberLen) {
      std::string key;
      AppendPadded(key, a.delivered, kDeliveredNumberLen);
      longs.emplace_back(std::move(key), static_cast<int64_t>(n));
    }
  }
  // Pairs sort by key, then by record number, so articles sharing an EAN stand in record order.
  // FirstFitting relies on this to return the lowest fitting record.
  std::sort(gtins.begin(), gtins.end());
  std::sort(longs.begin(), longs.end());
  std::string out;
  AppendNumberFileHeader(out, static_cast<int64_t>(articles.size()), static_cast<int64_t>(gtins.size()),
                         static_cast<int64_t>(longs.size()));
  for (const ArticleNumbers& a : articles) AppendArticleNumberLine(out, a.fileNumber, a.delivered, a.gtin);
  for (const auto& [key, n] : gtins) AppendGtinLine(out, key, n);
  for (const auto& [key, n] : longs) AppendLongNumberLine(out, key, n);
  return out;
}

// `records` is the number of records begun in Artikel.dat. On false, `numbers` is left closed and
// empty, and articles are then read without delivered numbers and EANs.
bool OpenNumberFile(NumberFile& numbers, const std::string& path, int64_t records) {
  CloseNumberFile(numbers);
  if (!FileExists(path) || !numbers.file.Open(path, FileAccess::Read, FileSharing::SharedRead)) return false;
  int64_t size = 0, modified = 0;
  const std::string head = numbers.file.Stamp(size, modified)
                               ? ReadBytes(numbers, 0, kNumberLineLength)
                               : std::string();
  // The length test must come first: compare at a position beyond the end of a short string would
  // throw.
  bool sound = static_cast<int64_t>(head.size()) == kNumberLineLength &&
               head.compare(0, kMagicLen, kMagic) == 0 && head.compare(kNumberLineLength - 4, 4, "  \r\n") == 0;
  if (sound) {
    numbers.articles = ReadDigits(head.data() + kMagicLen, kCountDigits);
    numbers.gtins = ReadDigits(head.data() + kMagicLen + kCountDigits, kCountDigits);
    numbers.longNumbers = ReadDigits(head.data() + kMagicLen + 2 * kCountDigits, kCountDigits);
    // An unreadable count is -1 and fails here. The size must match to the byte, which rules out a
    // file cut short or extended and lets the section offsets be computed from the counts alone.
    sound = numbers.articles == records && numbers.gtins >= 0 && numbers.longNumbers >= 0 &&
            numbers.gtins <= records && numbers.longNumbers <= records &&
            size == kNumberLineLength * (1 + numbers.articles) + kGtinLineLength * numbers.gtins +
                        kLongNumberLineLength * numbers.longNumbers;
  }
  if (!sound) {
    CloseNumberFile(numbers);
    return false;
  }
  numbers.size = size;
  numbers.usable = true;
  return true;
}

void CloseNumberFile(NumberFile& numbers) {
  numbers.file.Close();
  numbers.size = numbers.articles = numbers.gtins = numbers.longNumbers = 0;
  numbers.usable = false;
  // Kept keys belong to offsets in the file just closed and would mislead a search in the next
  // one.
  numbers.probes.clear();
}

// `to` gets its own handle and starts with no kept probes, so its searches do not touch those of
// `from`. `to` is closed first and must be a different object; it stays unusable when false is
// returned.
bool ShareNumberFile(const NumberFile& from, NumberFile& to) {
  CloseNumberFile(to);
  if (!from.usable || !from.file.Duplicate(to.file)) return false;
  to.size = from.size;
  to.articles = from.articles;
  to.gtins = from.gtins;
  to.longNumbers = from.longNumbers;
  to.usable = true;
  return true;
}

bool GtinCheckDigitValid(std::string_view digits) {
  const size_t n = digits.size();
  if (n != 8 && n != 12 && n != 13 && n != 14) return false;
  int sum = 0;
  // Weights 3, 1, 3, ... run from the digit left of the check digit, so zeros added in front
  // change nothing. For 12345670 the sum is 21 + 6 + 15 + 4 + 9 + 2 + 3 = 60; the outer % 10 turns
  // 10 - 0 into check digit 0.
  for (size_t i = 0; i + 1 < n; ++i) {
    const char c = digits[n - 2 - i];
    if (c < '0' || c > '9') return false;
    sum += (c - '0') * (i % 2 == 0 ? 3 : 1);
  }
  const char check = digits[n - 1];
  return check >= '0' && check <= '9' && (10 - sum % 10) % 10 == check - '0';
}

// Blanks between digits are skipped, so an EAN may be typed in groups. Another character, a
// fifteenth digit or a wrong check digit gives an empty string.
std::string GtinDigits(std::string_view text) {
  std::string digits;
  for (const char c : text) {
    if (c == ' ') continue;
    if (c < '0' || c > '9' || digits.size() == kGtinLen) return {};
    digits += c;
  }
  return GtinCheckDigitValid(digits) ? digits : std::string();
}

void NumbersOfRecord(const NumberFile& numbers, int64_t n, std::string_view record,
                     std::string& delivered, std::string& gtin) {
  // Both are cleared before the first return, so nothing remains from the previous article.
  // `record` must therefore not be a view into either of them.
  delivered.clear();
  gtin.clear();
  if (!numbers.usable || n < 0 || n >= numbers.articles) return;
  const std::string line = ArticleLine(numbers, n);
  if (!LineBelongs(line, record)) return;
  delivered.assign(TrimBlanks(std::string_view(line).substr(kFileNumberLen, kDeliveredNumberLen)));
  // Only an EAN of the stated form is one: anything else in its place is
  // not shown, exported or compared.
  const std::string_view given = TrimBlanks(std::string_view(line).substr(kFileNumberLen + kDeliveredNumberLen, kGtinLen));
  // GtinDigits skips blanks, so a field with blanks between its digits differs from its result and
  // is dropped. An empty field leaves `gtin` empty.
  if (GtinDigits(given) == given) gtin.assign(given);
}

// Artikel.dat's number first (through its number index), then a delivered
// number of more than 10 characters, then the EAN, each by the sorted lines.
int64_t FindArticle(ArticleFile& articles, std::string_view typed, int64_t start,
                    std::string_view hint) {
  const std::string_view text = TrimBlanks(typed);
  if (text.empty()) return -1;
  const std::string bytes = Utf8ToAnsi(text);
  // Text that does not survive the way to Windows-1252 and back has no exact bytes in the files,
  // so the two searches by bytes are skipped for it.
  const bool encodable = AnsiToUtf8(bytes) == text;
  // Lengths are taken from the converted bytes, as in the record: an umlaut is two bytes in UTF-8
  // but one there.
  if (encodable && bytes.size() <= kFileNumberLen) {
    std::string key = bytes;
    key.resize(kFileNumberLen, ' ');
    const int64_t found = FindNumberRecord(articles, key, start, hint);
    // A failed lookup is passed on rather than treated as "not found", so a later step cannot
    // answer with a different article.
    if (found >= 0 || found == kNumberLookupFailed) return found;
  }
  const NumberFile& numbers = articles.deliveredNumbers;
  if (!numbers.usable) return -1;
  if (encodable && bytes.size() > kFileNumberLen && bytes.size() <= kDeliveredNumberLen) {
    std::string key = bytes;
    key.resize(kDeliveredNumberLen, ' ');
    const std::vector<int64_t> records =
        SortedRecords(numbers, LongLinesOffset(numbers), numbers.longNumbers, kLongNumberLineLength, key);
    const int64_t found = FirstFitting(articles, records, start, hint, [&](const char* line) {
      return std::string_view(line + kFileNumberLen, kDeliveredNumberLen) == key;
    });
    // Without a hit the search goes on: 13 typed digits may be a long delivered number or an EAN,
    // and the delivered number takes precedence.
    if (found >= 0) return found;
  }
  const std::string gtin = GtinDigits(text);
  if (gtin.empty()) return -1;
  const std::vector<int64_t> records =
      SortedRecords(numbers, GtinLinesOffset(numbers), numbers.gtins, kGtinLineLength, Gtin14(gtin));
  return FirstFitting(articles, records, start, hint, [&](const char* line) {
    const std::string_view own =
        TrimBlanks(std::string_view(line + kFileNumberLen + kDeliveredNumberLen, kGtinLen));
    // Both sides are brought to 14 digits, so an EAN stored with leading zeros is found when typed
    // without them, and the reverse.
    return Gtin14(own) == Gtin14(gtin);
  });
}

bool RecordCarriesArticleNumber(ArticleFile& articles, int64_t n, std::string_view number) {
  if (!RecordExists(articles, n)) return false;
  const std::string_view record = RecordBytes(articles, n);
  // Records cut short by a zero byte or the end of the file are refused; 119 rather than 121 bytes
  // lets a last record without CR LF pass.
  if (record.size() < static_cast<size_t>(kRecordDataLength)) return false;
  const std::string bytes = Utf8ToAnsi(number);
  if (bytes.size() <= kFileNumberLen) {
    std::string key = bytes;
    key.resize(kFileNumberLen, ' ');
    if (record.substr(0, kFileNumberLen) == key) return true;
  }
  std::string delivered, gtin;
  NumbersOfRecord(articles.deliveredNumbers, n, record, delivered, gtin);
  // Delivered numbers of any length count here, including those of up to 10 characters. `number`
  // is compared untrimmed, while `delivered` comes trimmed from NumbersOfRecord.
  return !delivered.empty() && delivered == bytes;
}

}  // namespace quendrik
