// The article numbers file and the finding of an article by its number
// (layout in catalog/article_numbers.h).
#include "catalog/article_numbers.h"

#include <algorithm>
#include <cstring>

#include "catalog/article_file.h"
#include "catalog/number_index.h"
#include "platform/codepage.h"
#include "platform/text.h"

namespace quendrik {

namespace {

constexpr char kMagic[] = "NUMMERN";
constexpr size_t kMagicLen = 7;
constexpr size_t kCountDigits = 10;
constexpr size_t kFileNumberLen = static_cast<size_t>(kArticleNumberLen);
constexpr size_t kRecordDigits = 10;

void AppendPadded(std::string& out, std::string_view text, size_t width) {
  out.append(text.substr(0, width));
  if (text.size() < width) out.append(width - text.size(), ' ');
}

void AppendDigits(std::string& out, uint64_t value, size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) out.append(width - digits.size(), '0');
  out.append(digits);
}

// The value of `width` digits at `p`; -1 when one is not a digit.
int64_t ReadDigits(const char* p, size_t width) {
  int64_t value = 0;
  for (size_t i = 0; i < width; ++i) {
    if (p[i] < '0' || p[i] > '9') return -1;
    value = value * 10 + (p[i] - '0');
  }
  return value;
}

const char* ArticleLine(const NumberFile& numbers, int64_t n) {
  return numbers.mapped.Data() + kNumberLineLength * (1 + n);
}
const char* GtinLines(const NumberFile& numbers) {
  return ArticleLine(numbers, numbers.articles);
}
const char* LongLines(const NumberFile& numbers) {
  return GtinLines(numbers) + kGtinLineLength * numbers.gtins;
}

// The records of the sorted lines at `lines` (`count` lines of `length`
// bytes) whose first key.size() bytes are `key`, in record order.
std::vector<int64_t> SortedRecords(const char* lines, int64_t count, int64_t length,
                                   std::string_view key) {
  int64_t low = 0, high = count;
  while (low < high) {
    const int64_t mid = low + (high - low) / 2;
    if (std::string_view(lines + mid * length, key.size()) < key) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  std::vector<int64_t> records;
  for (int64_t i = low; i < count && std::string_view(lines + i * length, key.size()) == key; ++i) {
    const int64_t r = ReadDigits(lines + i * length + key.size(), kRecordDigits);
    if (r >= 0) records.push_back(r);
  }
  return records;
}

// Whether the article line of record `n` belongs to the record whose bytes
// are `record`: its positions 1-10 are the record's.
bool LineBelongs(const NumberFile& numbers, int64_t n, std::string_view record) {
  if (!numbers.usable || n < 0 || n >= numbers.articles) return false;
  if (record.size() < kFileNumberLen) return false;
  return std::memcmp(ArticleLine(numbers, n), record.data(), kFileNumberLen) == 0;
}

// The first of `records` at or after `start` (of the hint's GroupCode when
// it is given) whose article line belongs to it and passes `fits`.
template <typename Fits>
int64_t FirstFitting(ArticleFile& articles, const std::vector<int64_t>& records, int64_t start,
                     std::string_view hint, Fits&& fits) {
  for (const int64_t r : records) {
    if (r < start || !RecordExists(articles, r)) continue;
    const std::string_view record = RecordBytes(articles, r);
    if (!LineBelongs(articles.deliveredNumbers, r, record)) continue;
    if (!hint.empty() && ByteSubstr(record, kGroupCodePos, kGroupCodeLen) != hint) continue;
    if (fits(ArticleLine(articles.deliveredNumbers, r))) return r;
  }
  return -1;
}

}  // namespace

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
  out.append("  \r\n");
}

void AppendArticleNumberLine(std::string& out, std::string_view file_number,
                             std::string_view delivered, std::string_view gtin) {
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

std::string NumberFileBytes(const std::vector<ArticleNumbers>& articles) {
  std::vector<std::pair<std::string, int64_t>> gtins, longs;
  for (size_t n = 0; n < articles.size(); ++n) {
    const ArticleNumbers& a = articles[n];
    if (!a.gtin.empty()) gtins.emplace_back(Gtin14(a.gtin), static_cast<int64_t>(n));
    if (a.delivered.size() > kFileNumberLen) {
      std::string key;
      AppendPadded(key, a.delivered, kDeliveredNumberLen);
      longs.emplace_back(std::move(key), static_cast<int64_t>(n));
    }
  }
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

bool OpenNumberFile(NumberFile& numbers, const std::string& path, int64_t records) {
  CloseNumberFile(numbers);
  if (!numbers.mapped.Open(path)) return false;
  const char* p = numbers.mapped.Data();
  const auto size = static_cast<int64_t>(numbers.mapped.Size());
  bool sound = size >= kNumberLineLength && std::memcmp(p, kMagic, kMagicLen) == 0 &&
               std::memcmp(p + kNumberLineLength - 4, "  \r\n", 4) == 0;
  if (sound) {
    numbers.articles = ReadDigits(p + kMagicLen, kCountDigits);
    numbers.gtins = ReadDigits(p + kMagicLen + kCountDigits, kCountDigits);
    numbers.longNumbers = ReadDigits(p + kMagicLen + 2 * kCountDigits, kCountDigits);
    sound = numbers.articles == records && numbers.gtins >= 0 && numbers.longNumbers >= 0 &&
            numbers.gtins <= records && numbers.longNumbers <= records &&
            size == kNumberLineLength * (1 + numbers.articles) + kGtinLineLength * numbers.gtins +
                        kLongNumberLineLength * numbers.longNumbers;
  }
  if (!sound) {
    CloseNumberFile(numbers);
    return false;
  }
  numbers.usable = true;
  return true;
}

void CloseNumberFile(NumberFile& numbers) {
  numbers.mapped.Close();
  numbers.articles = numbers.gtins = numbers.longNumbers = 0;
  numbers.usable = false;
}

bool GtinCheckDigitValid(std::string_view digits) {
  const size_t n = digits.size();
  if (n != 8 && n != 12 && n != 13 && n != 14) return false;
  int sum = 0;
  for (size_t i = 0; i + 1 < n; ++i) {
    const char c = digits[n - 2 - i];
    if (c < '0' || c > '9') return false;
    sum += (c - '0') * (i % 2 == 0 ? 3 : 1);
  }
  const char check = digits[n - 1];
  return check >= '0' && check <= '9' && (10 - sum % 10) % 10 == check - '0';
}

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
  delivered.clear();
  gtin.clear();
  if (!LineBelongs(numbers, n, record)) return;
  const char* line = ArticleLine(numbers, n);
  delivered.assign(TrimBlanks(std::string_view(line + kFileNumberLen, kDeliveredNumberLen)));
  gtin.assign(TrimBlanks(std::string_view(line + kFileNumberLen + kDeliveredNumberLen, kGtinLen)));
}

// Artikel.dat's number first (through its number index), then a delivered
// number of more than 10 characters, then the EAN, each by the sorted lines.
int64_t FindArticle(ArticleFile& articles, std::string_view typed, int64_t start,
                    std::string_view hint) {
  const std::string_view text = TrimBlanks(typed);
  if (text.empty()) return -1;
  const std::string bytes = Utf8ToAnsi(text);
  const bool encodable = AnsiToUtf8(bytes) == text;
  if (encodable && bytes.size() <= kFileNumberLen) {
    std::string key = bytes;
    key.resize(kFileNumberLen, ' ');
    const int64_t found = FindNumberRecord(articles, key, start, hint);
    if (found >= 0) return found;
  }
  const NumberFile& numbers = articles.deliveredNumbers;
  if (!numbers.usable) return -1;
  if (encodable && bytes.size() > kFileNumberLen && bytes.size() <= kDeliveredNumberLen) {
    std::string key = bytes;
    key.resize(kDeliveredNumberLen, ' ');
    const std::vector<int64_t> records =
        SortedRecords(LongLines(numbers), numbers.longNumbers, kLongNumberLineLength, key);
    const int64_t found = FirstFitting(articles, records, start, hint, [&](const char* line) {
      return std::string_view(line + kFileNumberLen, kDeliveredNumberLen) == key;
    });
    if (found >= 0) return found;
  }
  const std::string gtin = GtinDigits(text);
  if (gtin.empty()) return -1;
  const std::vector<int64_t> records =
      SortedRecords(GtinLines(numbers), numbers.gtins, kGtinLineLength, Gtin14(gtin));
  return FirstFitting(articles, records, start, hint, [&](const char* line) {
    const std::string_view own =
        TrimBlanks(std::string_view(line + kFileNumberLen + kDeliveredNumberLen, kGtinLen));
    return Gtin14(own) == Gtin14(gtin);
  });
}

bool RecordCarriesArticleNumber(ArticleFile& articles, int64_t n, std::string_view number) {
  if (!RecordExists(articles, n)) return false;
  const std::string_view record = RecordBytes(articles, n);
  if (record.size() < static_cast<size_t>(kRecordDataLength)) return false;
  const std::string bytes = Utf8ToAnsi(number);
  if (bytes.size() <= kFileNumberLen) {
    std::string key = bytes;
    key.resize(kFileNumberLen, ' ');
    if (record.substr(0, kFileNumberLen) == key) return true;
  }
  std::string delivered, gtin;
  NumbersOfRecord(articles.deliveredNumbers, n, record, delivered, gtin);
  return !delivered.empty() && delivered == bytes;
}

}  // namespace quendrik
