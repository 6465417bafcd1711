#include "support/fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/codepage.h"

namespace quendrik::testing {

namespace fs = std::filesystem;

// Creates a uniquely named folder below the test temp folder.
TempFolder::TempFolder() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path p = fs::path(::testing::TempDir()) /
                 ("quendrik-" + std::to_string(rd()) + "-" + std::to_string(attempt));
    std::error_code ec;
    if (fs::create_directory(p, ec)) {
      path_ = p.string() + "/";
      return;
    }
  }
  ADD_FAILURE() << "cannot create a temp folder";
}

// Removes the folder and everything in it.
TempFolder::~TempFolder() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

std::string TempFolder::Write(const std::string& name, const std::string& bytes) const {
  std::string p = path_ + name;
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p;
}

std::string TempFolder::Read(const std::string& name) const {
  std::ifstream in(path_ + name, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

namespace {

// Windows-1252 form of `text`, blank-padded on the right (or cut) to width.
std::string Field(const std::string& text, size_t width, bool right_align = false) {
  std::string bytes = Utf8ToAnsi(text);
  if (bytes.size() > width) bytes.resize(width);
  std::string pad(width - bytes.size(), ' ');
  return right_align ? pad + bytes : bytes + pad;
}

}  // namespace

std::string MakeRecord(const RecordSpec& s) {
  std::string r;
  r += Field(s.number, 10);
  r += Field(s.line1, 40);
  r += Field(s.line2, 40);
  r += Field(s.priceUnitCode, 1);
  r += Field(s.unit, 4);
  r += Field(s.listPrice, 8, true);
  r += Field(s.condition, 4);
  r += Field(s.group, 5);
  r += Field(s.priceType, 1);
  r += Field(s.pack, 6, true);
  r += "\r\n";
  return r;
}

std::string MakeArticleFile(const std::vector<RecordSpec>& specs) {
  std::string bytes;
  for (const auto& s : specs) bytes += MakeRecord(s);
  return bytes;
}

std::string AnsiLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& l : lines) bytes += Utf8ToAnsi(l) + "\r\n";
  return bytes;
}

std::string Numbered(std::string_view prefix, int number) {
  std::string text(prefix);
  text += std::to_string(number);
  return text;
}

}  // namespace quendrik::testing
