/*
 * Gives each test its own folder on disk, writes and reads files there in binary so that CR LF
 * survives, and deletes everything when the object goes out of scope.
 */
#include "support/fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace quendrik::testing {

namespace fs = std::filesystem;

// Creates a uniquely named folder below the test temp folder.
TempFolder::TempFolder() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path p = fs::path(::testing::TempDir()) /
                 ("quendrik-" + std::to_string(rd()) + "-" + std::to_string(attempt));
    std::error_code ec;
    // create_directory returns false for a name already in use, which leads to another attempt
    // instead of sharing a folder.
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
  // The path is empty if no folder could be made. The error code keeps the destructor from
  // throwing.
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

}  // namespace quendrik::testing
