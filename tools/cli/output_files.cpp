/*
 * Collects new files under temporary names and swaps them in as a group. Begin adds an entry to
 * `outputs_` and hands out its open file; the caller writes to it and then calls Commit once.
 * Commit syncs, backs up and renames in separate passes, and sets `committed_` only at the very
 * end. That flag tells the destructor whether temporary files are left to remove.
 */
#include "tools/cli/output_files.h"

#include "platform/system.h"

namespace quendrik::cli {

// Nothing of an uncommitted set stays behind.
OutputSet::~OutputSet() {
  if (committed_) return;
  for (Output& output : outputs_) {
    if (output.file) output.file->Close();
    RemoveFile(output.temp);
  }
}

// A fresh file beside the target.
File* OutputSet::Begin(const std::string& target) {
  Output output;
  output.target = target;
  output.file = std::make_unique<File>();
  if (!output.file->CreateBeside(target, output.temp)) return nullptr;
  outputs_.push_back(std::move(output));
  // The File lives on the heap, so this pointer survives later growth of `outputs_`.
  return outputs_.back().file.get();
}

// Sync, keep the old targets under a second name, rename, and on a failed
// rename put the old ones back.
bool OutputSet::Commit(std::string& error) {
  for (Output& output : outputs_) {
    const bool synced = output.file->Flush();
    output.file->Close();
    if (!synced) {
      error = FilePart(output.target) + " kann nicht geschrieben werden";
      return false;
    }
  }
  std::vector<std::string> backups(outputs_.size());
  auto drop_backups = [&]() {
    for (const std::string& backup : backups) {
      if (!backup.empty()) RemoveFile(backup);
    }
  };
  // Every backup is made before the first rename, so a failure here leaves all targets untouched.
  for (size_t i = 0; i < outputs_.size(); ++i) {
    if (!FileExists(outputs_[i].target)) continue;
    const std::string backup = outputs_[i].temp + ".alt";
    if (!LinkFile(outputs_[i].target, backup)) {
      drop_backups();
      error = FilePart(outputs_[i].target) + " kann nicht ersetzt werden (keine Sicherung möglich)";
      return false;
    }
    backups[i] = backup;
  }
  for (size_t i = 0; i < outputs_.size(); ++i) {
    if (RenameFile(outputs_[i].temp, outputs_[i].target)) continue;
    for (size_t j = 0; j < i; ++j) {
      if (!backups[j].empty()) {
        RenameFile(backups[j], outputs_[j].target);
        backups[j].clear();
      } else {
        // An empty backup name means the target did not exist before, so undoing means deleting
        // it.
        RemoveFile(outputs_[j].target);
      }
    }
    drop_backups();
    error = FilePart(outputs_[i].target) + " kann nicht ersetzt werden";
    return false;
  }
  drop_backups();
  committed_ = true;
  return true;
}

}  // namespace quendrik::cli
