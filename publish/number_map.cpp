// The numbers in Artikel.dat of long delivered numbers (see
// publish/number_map.h).
#include "publish/number_map.h"

#include <utility>

#include "platform/text.h"

namespace quendrik::publish {

namespace {

constexpr size_t kDeliveredWidth = 15;
constexpr size_t kFileWidth = 10;
constexpr std::string_view kSuffixCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Characters put after a shortened number at most (36^3 numbers per prefix).
constexpr size_t kLongestSuffix = 3;

// Counts bytes, so a longer text is cut at `width` and a shorter one filled with blanks.
std::string Padded(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace

// Adds to what the maps already hold, and stops at the first bad line without undoing the lines
// before it.
bool NumberMap::Load(std::string_view text, std::string& reason) {
  size_t pos = 0;
  int64_t line_number = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    ++line_number;
    pos = end;
    // CR LF counts as one line end, and so does a lone CR or LF, so the number in `reason` also
    // counts blank and comment lines.
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    if (line.empty() || line[0] == ';') continue;
    const std::string delivered(TrimBlanks(line.substr(0, kDeliveredWidth)));
    const std::string number(TrimBlanks(ByteSubstr(line, kDeliveredWidth + 1, kFileWidth)));
    // A repeat on either side is refused, because `numbers_` and `holders_` must stay exact
    // inverses of each other.
    if (line.size() > kDeliveredWidth + kFileWidth || delivered.size() <= kFileWidth || number.empty() ||
        holders_.count(number) || numbers_.count(delivered)) {
      reason = "Zeile " + std::to_string(line_number) + " nicht lesbar";
      return false;
    }
    numbers_[delivered] = number;
    holders_[number] = delivered;
  }
  return true;
}

// The kept number while it is free; else the first free one of the
// delivered number shortened, with characters after it.
std::string NumberMap::Assign(const std::string& delivered,
                              const std::function<bool(std::string_view)>& taken) {
  if (const auto it = numbers_.find(delivered); it != numbers_.end()) {
    const std::string number = it->second;
    if (!taken(number) && !usedNow_.count(number)) {
      usedNow_.insert(number);
      ++counts_.mapped;
      return number;
    }
    // An article of at most 10 characters has it now: it is given up.
    holders_.erase(number);
    numbers_.erase(it);
  }
  // `holders_` also covers numbers of articles missing from this delivery; `usedNow_` still covers
  // a number handed out earlier whose entry was dropped above.
  auto free = [&](const std::string& candidate) {
    return !taken(candidate) && !holders_.count(candidate) && !usedNow_.count(candidate);
  };
  for (size_t suffix = 0; suffix <= kLongestSuffix; ++suffix) {
    const std::string prefix = delivered.substr(0, kFileWidth - suffix);
    size_t combinations = 1;
    for (size_t i = 0; i < suffix; ++i) combinations *= kSuffixCharacters.size();
    // Counts `k` in base 36, last character fastest: with two characters, k = 10 gives "0A" and k
    // = 37 gives "11". Without a suffix there is one round, which tries the bare 10 characters.
    for (size_t k = 0; k < combinations; ++k) {
      std::string candidate = prefix;
      std::string tail(suffix, '0');
      size_t rest = k;
      for (size_t i = suffix; i-- > 0;) {
        tail[i] = kSuffixCharacters[rest % kSuffixCharacters.size()];
        rest /= kSuffixCharacters.size();
      }
      candidate += tail;
      if (!free(candidate)) continue;
      numbers_[delivered] = candidate;
      holders_[candidate] = delivered;
      usedNow_.insert(candidate);
      ++counts_.assigned;
      return candidate;
    }
  }
  // Reached after 1 + 36 + 1296 + 46656 candidates; a kept number given up above is then gone from
  // both maps.
  return {};
}

// The map's order sorts the lines by delivered number, so equal mappings give equal text. Each
// line has 25 bytes, the most that Load accepts.
std::string NumberMap::Text() const {
  std::string out =
      "; Nummern in Artikel.dat zu Artikelnummern mit mehr als 10 Zeichen (Spalten 1-15 und 16-25)\r\n";
  for (const auto& [delivered, number] : numbers_) {
    out += Padded(delivered, kDeliveredWidth);
    out += Padded(number, kFileWidth);
    out += "\r\n";
  }
  return out;
}

}  // namespace quendrik::publish
