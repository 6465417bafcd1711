#include "app/session_end.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/order_commands.h"
#include "orders/order_file.h"
#include "orders/order_list.h"
#include "platform/file.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/whole_file.h"

namespace quendrik {

namespace {

// kRecoveryFileSuffix without its ".lst".
constexpr const char* kRecoveryFileStem = "-Wiederherstellung";
constexpr const char* kOrderExtension = ".lst";

// The recovery file name of number `n` (1 is the first name), built by
// appending.
std::string RecoveryFileName(const std::string& user_name, int n) {
  std::string name = user_name;
  name += kRecoveryFileStem;
  if (n > 1) {
    name += '-';
    name += std::to_string(n);
  }
  name += kOrderExtension;
  return name;
}

// The number of a recovery file name of `user_name` (1 for the first
// name), or 0 when `name` is none: UserName + "-Wiederherstellung" +
// optionally "-" and digits, + ".lst", letter case as written.
int RecoveryFileNumber(const std::string& name, const std::string& user_name) {
  if (name == RecoveryFileName(user_name, 1)) return 1;
  std::string stem = user_name;
  stem += kRecoveryFileStem;
  stem += '-';
  if (name.size() <= stem.size() + 4 || name.compare(0, stem.size(), stem) != 0 ||
      name.compare(name.size() - 4, 4, kOrderExtension) != 0) {
    return 0;
  }
  const std::string digits = name.substr(stem.size(), name.size() - stem.size() - 4);
  if (digits.size() > 3 || digits[0] == '0') return 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
  }
  const int n = std::stoi(digits);
  return n >= 2 && n <= kMaxRecoveryFiles ? n : 0;
}

// The folders a recovery file may be kept in: the data folder, then
// TempFolder when it is another folder.
std::vector<std::string> RecoveryFolders(const AppState& state) {
  std::vector<std::string> folders{state.dataFolder};
  if (!state.tempFolder.empty() && state.tempFolder != state.dataFolder) {
    folders.push_back(state.tempFolder);
  }
  return folders;
}

// Writes `bytes` whole to `path`, readable by its owner only: the order
// holds the customer's articles and quantities, and the data folder may be
// one that others can list and read. A file of wider permissions that is
// replaced (an empty claim, a file of an earlier run) does not pass them on.
bool WritePrivateWhole(const std::string& path, std::string_view bytes, WriteFaults* faults) {
  WholeFileWriter writer(faults);
  writer.KeepPrivate();
  return writer.Begin(path) && writer.Append(bytes) && writer.Commit();
}

enum class Claim { Taken, Written, Failed };

// Writes `bytes` whole to `path` unless another instance holds or has
// filled it. The name is claimed first: the file is opened (created when
// missing) and locked not shared, so that two instances ending at once do
// not both take it; it is ours when it is still the file at `path`, a
// plain file, and empty. Failed: the write failed (the claim's empty file
// is removed again), which a full disk does for every name of the folder.
Claim WriteUnclaimed(const std::string& path, const std::string& bytes, WriteFaults* faults) {
  File claim;
  if (!claim.Open(path, FileAccess::ReadWrite, FileSharing::NotShared)) {
    return FileExists(path) ? Claim::Taken : Claim::Failed;
  }
  if (!claim.IsFileAt(path) || !claim.IsPlainFile() || claim.Size() != 0) return Claim::Taken;
  if (WritePrivateWhole(path, bytes, faults)) return Claim::Written;
  RemoveFile(path);
  return Claim::Failed;
}

}  // namespace

std::string RecoveryFilePath(const AppState& state) {
  return state.dataFolder + RecoveryFileName(state.userName, 1);
}

// Each folder listed once; a folder that cannot be listed has none.
std::vector<std::string> FindRecoveryFiles(const AppState& state) {
  std::vector<std::string> paths;
  for (const std::string& folder : RecoveryFolders(state)) {
    std::vector<std::string> names;
    if (!ListFolder(folder, "*.lst", names)) continue;
    std::vector<std::pair<int, std::string>> numbered;
    for (const std::string& name : names) {
      const int n = RecoveryFileNumber(name, state.userName);
      if (n > 0) numbered.emplace_back(n, name);
    }
    std::sort(numbered.begin(), numbered.end());
    for (const auto& [n, name] : numbered) paths.push_back(folder + name);
  }
  return paths;
}

// Opened for shared reading without waiting; the size is checked before
// the bytes are read, and a file that grows meanwhile is read only up to
// one byte past the limit, which refuses it.
bool ReadRecoveryFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  File file;
  if (!file.Open(path, FileAccess::Read, FileSharing::SharedRead)) return false;
  if (!file.IsPlainFile()) return false;
  return ReadBounded(file, kMaxRecoveryFileBytes, bytes) == BoundedRead::Read;
}

bool OrderHasUnsavedChanges(const OrderState& order) {
  return order.changed && !order.lines.empty();
}

// The order's bytes in the order file layout, through a file beside the
// recovery file that replaces it in one rename: into the file this order
// is kept in already, else under the first free name of each folder in
// turn.
std::string RecoveryNamePath(const std::string& recovery_path) {
  const size_t dot = recovery_path.rfind(".lst");
  return (dot == std::string::npos ? recovery_path : recovery_path.substr(0, dot)) + kRecoveryNameSuffix;
}

namespace {

// What an open order file holds: its size and the 64-bit FNV-1a hash of
// its bytes, as "<size> <hash in hex>"; empty when it cannot be read or is
// larger than a recovery file may be.
std::string FileFingerprint(const File& file) {
  const int64_t size = file.Size();
  if (size < 0 || size > kMaxRecoveryFileBytes || !file.IsPlainFile()) return {};
  std::string bytes(static_cast<size_t>(size), '\0');
  if (file.ReadAt(0, bytes.data(), size) != size) return {};
  uint64_t hash = Fnv1a64(bytes);
  static const char digits[] = "0123456789abcdef";
  std::string hex(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) hex[static_cast<size_t>(i)] = digits[hash & 15];
  return std::to_string(size) + " " + hex;
}

// The order's file name beside its recovery file, or no such file when the
// order has none; when the order is bound to that file, a second line
// holds the file's fingerprint, so that the next start can tell whether
// the file is still as the order left it. A name that cannot be kept only
// costs the proposal.
void KeepOrderName(const AppState& state, const std::string& recovery_path) {
  const std::string name_path = RecoveryNamePath(recovery_path);
  const OrderState& order = state.order;
  if (order.fileName.empty()) {
    RemoveFile(name_path);
    return;
  }
  std::string text = order.fileName + "\n";
  if (order.file.IsOpen() && order.file.IsFileAt(order.fileName)) {
    const std::string fingerprint = FileFingerprint(order.file);
    if (!fingerprint.empty()) text += fingerprint + "\n";
  }
  WritePrivateWhole(name_path, text, nullptr);
}

// The name kept beside a recovery file and the fingerprint of its file;
// empty without them. Read as the recovery file itself is (a plain file,
// bounded).
struct KeptName {
  std::string name;
  std::string fingerprint;
};
KeptName KeptOrderName(const std::string& recovery_path) {
  std::string bytes;
  if (!ReadRecoveryFile(RecoveryNamePath(recovery_path), bytes)) return {};
  KeptName kept;
  const size_t end = bytes.find_first_of("\r\n");
  kept.name = bytes.substr(0, end);
  if (end != std::string::npos) {
    const size_t next = bytes.find_first_not_of("\r\n", end);
    if (next != std::string::npos) {
      kept.fingerprint = bytes.substr(next, bytes.find_first_of("\r\n", next) - next);
    }
  }
  return kept;
}

// The order's file opened and held as an opened order's is, when it is
// still the file the order was bound to: there, a plain file, not held by
// another program, and holding what it held when the order was kept.
// Otherwise nothing is opened (a file that is gone is not made again).
void BindToUnchangedFile(OrderState& order, const std::string& fingerprint) {
  if (fingerprint.empty() || !FileExists(order.fileName)) return;
  File file;
  if (!file.Open(order.fileName, FileAccess::ReadWrite, FileSharing::NotShared)) return;
  if (FileFingerprint(file) == fingerprint) order.file = std::move(file);
}

// Removes a recovery file and the name beside it.
void RemoveRecovery(const std::string& path) {
  RemoveFile(path);
  RemoveFile(RecoveryNamePath(path));
}

}  // namespace

bool KeepUnsavedOrder(AppState& state) {
  if (!OrderHasUnsavedChanges(state.order)) return true;
  const std::string bytes = OrderFileBytes(state.order.lines);
  if (!state.recoveryFile.empty() &&
      WritePrivateWhole(state.recoveryFile, bytes, state.recoveryFaults)) {
    KeepOrderName(state, state.recoveryFile);
    return true;
  }
  for (const std::string& folder : RecoveryFolders(state)) {
    for (int n = 1; n <= kMaxRecoveryFiles; ++n) {
      const std::string path = folder + RecoveryFileName(state.userName, n);
      if (path == state.recoveryFile) continue;  // failed just now
      const Claim claim = WriteUnclaimed(path, bytes, state.recoveryFaults);
      if (claim == Claim::Taken) continue;
      if (claim == Claim::Failed) break;
      state.recoveryFile = path;
      KeepOrderName(state, path);
      return true;
    }
  }
  return false;
}

// The order first: it is what the user cannot type again.
bool EndOnSignal(AppState& state, UserInterface& ui, const ClosingWindow& window) {
  KeepUnsavedOrder(state);
  return ShutDown(state, ui, window);
}

bool CommitSession(AppState& state, UserInterface& ui, const ClosingWindow& window,
                   bool may_ask) {
  if (may_ask) {
    if (!AskSaveOrder(state.order, ui, OrderFolder(state), state.userName)) {
      ReloadChangedOrder(state, ui);
      return false;
    }
  } else {
    KeepUnsavedOrder(state);
  }
  ForgetSettledRecovery(state);
  ShutDown(state, ui, window);
  return true;
}

bool OfferRecoveredOrder(AppState& state, UserInterface& ui) {
  for (const std::string& path : FindRecoveryFiles(state)) {
    std::string bytes;
    if (!ReadRecoveryFile(path, bytes)) continue;
    std::vector<OrderLine> lines;
    std::vector<std::string> missing;
    std::vector<std::string> unreadable;
    const bool marked = ReadOrderLines(Lookup(state), bytes, lines, &missing, &unreadable);
    // The article file could not be read for a line: the file stays for a
    // start that can read it.
    if (!unreadable.empty()) continue;
    if (!marked || (lines.empty() && missing.empty())) {
      RemoveRecovery(path);  // nothing in it to lose
      continue;
    }
    const KeptName kept = KeptOrderName(path);
    const std::string& name = kept.name;
    std::string question = kRecoveryQuestion;
    if (!name.empty()) {
      const size_t line_end = question.find('\n');
      question.insert(line_end + 1, kRecoveryFileLine + name + "\n");
    }
    if (ui.ShowMessage(question, MessageKind::Question) != Answer::Yes) {
      RemoveRecovery(path);
      continue;
    }
    if (lines.empty()) {
      ui.ShowMessage(MissingLinesNote(missing), MessageKind::Note);
      RemoveRecovery(path);
      continue;
    }
    state.order.file.Close();
    // The order comes back under its name. Bound to its file as before
    // when that file is unchanged, so that a save writes into it; when it
    // changed or is gone, the next save proposes the name and asks.
    state.order.fileName = name;
    BindToUnchangedFile(state.order, kept.fingerprint);
    ShowOrderFileName(state.order, ui);
    state.order.lines = std::move(lines);
    state.order.selectedLine = 0;
    state.order.changed = true;
    state.recoveryFile = path;
    ui.ShowTab(kTabOrder);
    RefreshOrderView(state.order, Pricing(state), ui);
    if (!missing.empty()) ui.ShowMessage(MissingLinesNote(missing), MessageKind::Note);
    return true;
  }
  return false;
}

void ForgetSettledRecovery(AppState& state) {
  if (state.recoveryFile.empty() || OrderHasUnsavedChanges(state.order)) return;
  RemoveRecovery(state.recoveryFile);
  state.recoveryFile.clear();
}

}  // namespace quendrik
