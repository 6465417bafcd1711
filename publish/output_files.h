// Part of publish/, the wholesaler's side (publish/publish.h).
// Output files written whole or not at all, as one set: each is written
// into a new file beside its target and pushed to the disk, and all are
// switched over their targets together at the end (platform/file_switch.h),
// so that every reader sees either all old or all new files, also after a
// kill at any point. A target is replaced by the rules of the whole-file
// writer (platform/whole_file.h): a link of the user's own is written
// through and stays (in a set of several files only when it leads to a
// file of the same folder, the only files its switch journal names); another user's link in a shared sticky folder, a
// folder, a device, a FIFO and a file the user may not write are refused.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/whole_file.h"

namespace quendrik::publish {

class OutputSet {
 public:
  // `faults`: a hook for tests, asked before the flush of every file and
  // every step of the switch.
  explicit OutputSet(WriteFaults* faults = nullptr) : faults_(faults) {}
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;
  // Removes the temporary files of a set that was not committed.
  ~OutputSet();

  // Finishes a switch that a killed run left in the target's folder and
  // removes what killed writers left there, then creates the temporary
  // file for `target` and returns it open for writing (and locked until
  // the set is committed or dropped); nullptr when it cannot be created,
  // or when the folder's switch journal is refused or cannot be finished
  // (Problem() then says why and which files, and nothing was touched). A
  // target that may not be replaced still gets its temporary file; Commit
  // refuses it with the reason.
  File* Begin(const std::string& target);
  // The German message of the last Begin that found an unfinished switch;
  // empty otherwise.
  const std::string& Problem() const { return problem_; }

  // Syncs and closes every temporary file, then switches them over their
  // targets in one step. False, with the German reason in `error`, when
  // anything failed or a target may not be replaced; the targets are then
  // as they were before.
  bool Commit(std::string& error);

 private:
  struct Output {
    std::string given;   // the target as named
    std::string target;  // after links were resolved
    std::string temp;
    std::unique_ptr<File> file;
  };
  WriteFaults* faults_;
  std::vector<Output> outputs_;
  bool committed_ = false;
  std::string problem_;
};

}  // namespace quendrik::publish
