#include "publish/output_files.h"

#include <cerrno>

#include "platform/file_switch.h"
#include "platform/system.h"

namespace quendrik::publish {

namespace {

// Passes a hook's answers on and remembers whether one stopped the run
// (a killed process, which leaves its files).
class StopWatch : public WriteFaults {
 public:
  explicit StopWatch(WriteFaults* inner) : inner_(inner) {}
  FaultAction Before(WriteStep step) override {
    const FaultAction action = inner_->Before(step);
    if (action == FaultAction::Stop) stopped = true;
    return action;
  }
  bool stopped = false;

 private:
  WriteFaults* inner_;
};

}  // namespace

// Nothing of an uncommitted set stays behind.
OutputSet::~OutputSet() {
  if (committed_) return;
  for (Output& output : outputs_) {
    if (output.file) output.file->Close();
    if (FileExists(output.temp)) RemoveFile(output.temp);
  }
}

// Finish what a killed run left, then a fresh file beside the target the
// path leads to (beside the path itself when it is refused).
File* OutputSet::Begin(const std::string& target) {
  problem_.clear();
  SwitchProblem unfinished;
  // Which files a refused journal concerns is not this set's to say.
  if (!FinishFileSwitch(FolderPart(target), {}, &unfinished)) {
    problem_ = SwitchProblemText(FolderPart(target), unfinished);
    return nullptr;
  }
  Output output;
  output.given = target;
  bool exists = false;
  if (ResolveReplaceTarget(target, output.target, exists) != WriteError::None) {
    output.target = target;
  }
  output.file = std::make_unique<File>();
  if (!output.file->CreateBeside(output.target, output.temp)) return nullptr;
  outputs_.push_back(std::move(output));
  return outputs_.back().file.get();
}

// Every target judged again as it is now, every file flushed, then one
// switch.
bool OutputSet::Commit(std::string& error) {
  if (outputs_.empty()) return false;
  std::vector<SwitchedFile> files;
  for (Output& output : outputs_) {
    std::string target;
    bool exists = false;
    const WriteError refused = ResolveReplaceTarget(output.given, target, exists);
    if (refused != WriteError::None) {
      error = WriteErrorText(refused, LastSystemError()) + ": " + FilePart(output.given) +
              " kann nicht ersetzt werden";
      return false;
    }
    if (target != output.target) {
      error = "Die Datei wurde währenddessen ersetzt: " + FilePart(output.given) +
              " kann nicht ersetzt werden";
      return false;
    }
    // The file stays open, and so locked, until it has its place: no
    // clean-up of killed writers' files may take it meanwhile.
    const FaultAction action = faults_ != nullptr ? faults_->Before(WriteStep::Sync) : FaultAction::Go;
    const bool synced = action == FaultAction::Go && output.file->Flush();
    if (action == FaultAction::Stop) {
      committed_ = true;  // a killed run leaves its files
      error = "abgebrochen";
      return false;
    }
    if (!synced) {
      error = FilePart(output.given) + " kann nicht geschrieben werden: " +
              SystemErrorText(action != FaultAction::Go ? EIO : LastSystemError());
      return false;
    }
    files.push_back({output.target, output.temp});
  }
  StopWatch watch(faults_);
  const bool switched =
      SwitchFiles(FolderPart(outputs_.front().given), files, faults_ ? &watch : nullptr);
  const int code = LastSystemError();
  for (Output& output : outputs_) output.file->Close();
  if (!switched) {
    if (watch.stopped) {
      committed_ = true;  // a killed run leaves its files
      error = "abgebrochen";
      return false;
    }
    if (code == EXDEV && outputs_.size() > 1) {
      // A journal names files of its own folder only.
      for (const Output& output : outputs_) {
        if (FolderPart(output.target) == FolderPart(output.given)) continue;
        error = FilePart(output.given) +
                " ist eine Verknüpfung in einen anderen Ordner; die Dateien eines Satzes werden nur "
                "in einem Ordner gemeinsam ersetzt: " + FilePart(output.given) +
                " kann nicht ersetzt werden";
        return false;
      }
    }
    const std::string reason = SystemErrorText(code);
    error = outputs_.size() == 1
                ? FilePart(outputs_.front().given) + " kann nicht ersetzt werden: " + reason
                : "Die Dateien können nicht ersetzt werden: " + reason;
    return false;
  }
  committed_ = true;
  return true;
}

}  // namespace quendrik::publish
