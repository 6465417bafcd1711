/*
 * Decides, step by step, whether a whole-file write goes on or meets the chosen fault, and names
 * steps and leftover temporary files for test checks. The step is counted and recorded before the
 * decision, so the faulted step appears in steps() as well.
 */
#include "support/write_faults.h"

#include "platform/system.h"

namespace quendrik::testing {

FaultAction StepFaults::Before(WriteStep step) {
  ++count_;
  steps_.push_back(step);
  // With the default at_ of 0 this always returns Go, because count_ is already 1 at the first
  // step.
  if (count_ != at_) return FaultAction::Go;
  if (beforeAt) beforeAt();
  return action_;
}

std::string StepName(WriteStep step) {
  switch (step) {
    case WriteStep::Create:
      return "Create";
    case WriteStep::Write:
      return "Write";
    case WriteStep::Sync:
      return "Sync";
    case WriteStep::Close:
      return "Close";
    case WriteStep::Rename:
      return "Rename";
    case WriteStep::SyncFolder:
      return "SyncFolder";
    case WriteStep::Link:
      return "Link";
    case WriteStep::Remove:
      return "Remove";
  }
  return "?";
}

std::vector<std::string> TempFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::vector<std::string> temps;
  ListFolder(folder, ".*.tmp", names);
  for (const std::string& name : names) temps.push_back(name);
  return temps;
}

}  // namespace quendrik::testing
