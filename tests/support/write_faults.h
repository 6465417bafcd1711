// A WriteFaults hook for tests: counts the steps of whole-file writes and
// fails or stops the one at a chosen number; can run an action before it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/whole_file.h"

namespace quendrik::testing {

class StepFaults : public WriteFaults {
 public:
  // No fault: only counts.
  StepFaults() = default;
  // `action` at step `at` (counted from 1 over every write made through
  // this hook); the steps before it run.
  StepFaults(int at, FaultAction action) : at_(at), action_(action) {}

  FaultAction Before(WriteStep step) override;

  // Runs before step `at` (whatever its action), e.g. to change a source.
  std::function<void()> beforeAt;

  int count() const { return count_; }
  const std::vector<WriteStep>& steps() const { return steps_; }

 private:
  int at_ = 0;
  FaultAction action_ = FaultAction::Go;
  int count_ = 0;
  std::vector<WriteStep> steps_;
};

// "Create", "Write", ... for messages.
std::string StepName(WriteStep step);

// Names of the files in `folder` that a whole-file write leaves behind
// when it is stopped (".*.tmp").
std::vector<std::string> TempFilesIn(const std::string& folder);

}  // namespace quendrik::testing
