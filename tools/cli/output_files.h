// Output files written whole or not at all: each is written into a new
// file beside its target, pushed to the disk, and all are renamed over
// their targets together at the end. When a rename fails, the targets
// already replaced get their old content back (kept under a second name
// until then), so the set is either all new or all old.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/file.h"

namespace quendrik::cli {

class OutputSet {
 public:
  OutputSet() = default;
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;
  // Removes the temporary files of a set that was not committed.
  ~OutputSet();

  // Creates the temporary file for `target` and returns it open for
  // writing; nullptr when it cannot be created.
  File* Begin(const std::string& target);

  // Syncs and closes every temporary file, then renames them over their
  // targets in the order begun. False, with the German reason in `error`,
  // when anything failed; the targets are then as they were before.
  bool Commit(std::string& error);

 private:
  struct Output {
    std::string target;
    std::string temp;
    std::unique_ptr<File> file;
  };
  std::vector<Output> outputs_;
  bool committed_ = false;
};

}  // namespace quendrik::cli
