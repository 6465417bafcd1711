#include "platform/system.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/text.h"

extern char** environ;

namespace quendrik {

namespace {

// Lower case of an ASCII letter; other code points unchanged.
char32_t FoldAscii(char32_t c) { return (c >= U'A' && c <= U'Z') ? c + 0x20 : c; }

// Decodes UTF-8 text into code points (invalid bytes become U+FFFD each).
std::u32string CodePoints(std::string_view utf8) {
  std::u32string out;
  size_t pos = 0;
  while (pos < utf8.size()) out.push_back(DecodeUtf8(utf8, pos));
  return out;
}

// Whether `name` matches `pattern`: "*" stands for any run of characters,
// "?" for exactly one; ASCII letters compare without regard to case.
// Linear backtracking over the last "*", no recursion.
bool MatchesPattern(std::string_view name_utf8, std::string_view pattern_utf8) {
  const std::u32string name = CodePoints(name_utf8);
  const std::u32string pattern = CodePoints(pattern_utf8);
  size_t n = 0;
  size_t p = 0;
  size_t star = std::u32string::npos;
  size_t star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == U'*') {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() &&
               (pattern[p] == U'?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::u32string::npos) {
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

// "dd.MM.yyyy" of a day; years outside 0-9999 are printed as they are.
std::string DateText(int64_t year, int month, int day) {
  char text[48];
  std::snprintf(text, sizeof text, "%02d.%02d.%04lld", day, month, static_cast<long long>(year));
  return text;
}

}  // namespace

// `folder` with one "/" at its end; an empty text stays empty (the current
// folder).
std::string WithTrailingSlash(const std::string& folder) {
  if (folder.empty() || folder.back() == '/') return folder;
  return folder + "/";
}

// $TMPDIR when set and not empty, else "/tmp/"; always ending with "/".
std::string SystemTempFolder() {
  const std::string value = EnvironmentVariable("TMPDIR");
  return WithTrailingSlash(value.empty() ? std::string("/tmp") : value);
}

// Folder of /proc/self/exe with its "/"; empty when it cannot be read.
std::string ExecutableFolder() {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", target.data(), target.size());
    if (length < 0) return std::string();
    if (static_cast<size_t>(length) < target.size()) {
      target.resize(static_cast<size_t>(length));
      break;
    }
    if (target.size() >= (size_t{1} << 20)) return std::string();
    target.resize(target.size() * 2);
  }
  return FolderPart(target);
}

// The value of environment variable `name`; empty when unset.
std::string EnvironmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? std::string(value) : std::string();
}

// Login name of the effective user from the user database, else $USER,
// else $LOGNAME, else empty.
std::string SignedInUserName() {
  long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  size_t size = suggested > 0 ? static_cast<size_t>(suggested) : 1024;
  std::string buffer;
  for (int attempt = 0; attempt < 8; ++attempt) {
    buffer.assign(size, '\0');
    struct passwd entry;
    struct passwd* found = nullptr;
    const int result = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
    if (result == ERANGE) {
      size *= 2;
      continue;
    }
    if (result == 0 && found != nullptr && found->pw_name != nullptr && found->pw_name[0] != '\0') {
      return found->pw_name;
    }
    break;
  }
  std::string name = EnvironmentVariable("USER");
  if (name.empty()) name = EnvironmentVariable("LOGNAME");
  return name;
}

// Creates every missing folder along `folder` (like mkdir -p); true when
// the whole path exists as folders afterwards.
bool MakeFolderPath(const std::string& folder) {
  if (folder.empty()) return false;
  size_t pos = 0;
  while (pos <= folder.size()) {
    size_t slash = folder.find('/', pos);
    if (slash == std::string::npos) slash = folder.size();
    if (slash > 0 && slash > pos) {
      const std::string part = folder.substr(0, slash);
      if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    pos = slash + 1;
  }
  struct stat info;
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes `folder` the current folder; false when empty or on failure.
bool SetCurrentFolder(const std::string& folder) {
  return !folder.empty() && ::chdir(folder.c_str()) == 0;
}

// getcwd with a growing buffer; "/" appended.
std::string CurrentFolder() {
  std::string buffer(256, '\0');
  while (buffer.size() <= (size_t{1} << 16)) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      buffer.resize(std::strlen(buffer.c_str()));
      return WithTrailingSlash(buffer);
    }
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  return std::string();
}

// access(2) with W_OK; only a refusal counts.
bool FolderIsWritable(const std::string& folder) {
  if (folder.empty() || ::access(folder.c_str(), W_OK) == 0) return true;
  return errno != EACCES && errno != EROFS && errno != EPERM;
}

std::string UserIdText() { return std::to_string(::geteuid()); }

// lstat, so that a link to a private folder does not count. A trailing
// "/" would make lstat follow a link, so it is taken off first.
bool FolderIsPrivate(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) return false;
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// mkdir 0700 (the umask can only take bits away); an existing entry must
// pass FolderIsPrivate. A folder made here that the umask or the file
// system left wider is refused as well.
bool MakePrivateFolder(const std::string& folder) {
  if (folder.empty()) return false;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return FolderIsPrivate(folder);
}

// mkdtemp creates the folder with mode 0700 under a name nobody had.
std::string MakeUniquePrivateFolder(const std::string& prefix) {
  std::string name = prefix + "XXXXXX";
  if (::mkdtemp(name.data()) == nullptr) return std::string();
  if (!FolderIsPrivate(name)) return std::string();
  return WithTrailingSlash(name);
}

// Plain files (after following links) of `folder` matching `pattern`, in
// directory order; `names` is replaced.
bool FolderEntries(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  for (;;) {
    errno = 0;
    const struct dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  const bool ok = errno == 0;
  ::closedir(dir);
  return ok;
}

bool ListFolder(const std::string& folder, const std::string& pattern,
                std::vector<std::string>& names) {
  const std::string base = WithTrailingSlash(folder.empty() ? std::string(".") : folder);
  const bool ok = FolderEntries(base, names);
  const int listed_errno = errno;
  size_t kept = 0;
  for (const std::string& name : names) {
    if (!MatchesPattern(name, pattern)) continue;
    struct stat info;
    if (::stat((base + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    names[kept++] = name;
  }
  names.resize(kept);
  errno = listed_errno;
  return ok;
}

// Everything up to and including the last "/"; "" without one.
std::string FolderPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Everything after the last "/"; the whole path without one.
std::string FilePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Today's date in the local time zone; all zero when it cannot be read.
CalendarDate LocalToday() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  CalendarDate date;
  if (now == static_cast<std::time_t>(-1) || ::localtime_r(&now, &parts) == nullptr) return date;
  date.year = parts.tm_year + 1900;
  date.month = parts.tm_mon + 1;
  date.day = parts.tm_mday;
  return date;
}

LocalDateTime LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  LocalDateTime at;
  if (now == static_cast<std::time_t>(-1) || ::localtime_r(&now, &parts) == nullptr) return at;
  at.date.year = parts.tm_year + 1900;
  at.date.month = parts.tm_mon + 1;
  at.date.day = parts.tm_mday;
  at.hour = parts.tm_hour;
  at.minute = parts.tm_min;
  at.second = parts.tm_sec;
  return at;
}

// `date` as "dd.MM.yyyy".
std::string FormatDate(const CalendarDate& date) {
  return DateText(date.year, date.month, date.day);
}

// The UTC day of `seconds_since_epoch` as "dd.MM.yyyy"; empty when the
// time cannot be converted or its year lies outside 1-9999.
std::string FormatUtcDate(int64_t seconds_since_epoch) {
  const std::time_t when = static_cast<std::time_t>(seconds_since_epoch);
  if (static_cast<int64_t>(when) != seconds_since_epoch) return std::string();
  std::tm parts{};
  if (::gmtime_r(&when, &parts) == nullptr) return std::string();
  const int64_t year = static_cast<int64_t>(parts.tm_year) + 1900;
  if (year < 1 || year > 9999) return std::string();
  return DateText(year, parts.tm_mon + 1, parts.tm_mday);
}

// Milliseconds of the monotonic clock (only differences mean anything).
int64_t TickMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Starts `program` with argv = program, arguments... (looked up along PATH
// by execvp) in `working_folder` when it is not empty, in a session of its
// own and detached from this process. True when the program was found and
// its exec succeeded; a missing program or folder gives false.
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& working_folder) {
  if (program.empty()) return false;
  // Everything the child needs is made before the fork: between fork and
  // exec only async-signal-safe calls run.
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const char* folder = working_folder.empty() ? nullptr : working_folder.c_str();

  // The grandchild runs the program; the child ends at once and is reaped
  // here, so no finished program stays behind as a zombie. The pipe closes
  // on a successful exec; otherwise it carries the exec's error code.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (child == 0) {
    const pid_t grandchild = ::fork();
    if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
    ::setsid();
    // The program gets no descriptor of this one but its standard three
    // and the report pipe (closed by its exec): a listening socket or a
    // lock held open by the started program would outlive this one.
    if (report[1] > 3) ::close_range(3, static_cast<unsigned>(report[1]) - 1, 0);
    ::close_range(static_cast<unsigned>(report[1]) + 1, ~0U, 0);
    int error = 0;
    if (folder && ::chdir(folder) != 0) {
      error = errno;
    } else {
      ::execvp(program.c_str(), argv.data());
      error = errno;
    }
    ssize_t written = ::write(report[1], &error, sizeof error);
    (void)written;
    ::_exit(127);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  const bool child_ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return child_ok && got == 0;
}

// The peer's credentials as the kernel recorded them at connection time.
bool SocketPeerIsSameUser(int fd) {
  struct ucred credentials {};
  socklen_t size = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
  return size == sizeof credentials && credentials.uid == getuid();
}

int LastSystemError() { return errno; }

// One table of German texts for the codes a file, folder or process call
// can end with; a code it does not hold is named by its number, never in
// the system's own (English) words.
std::string SystemErrorText(int code) {
  struct Text {
    int code;
    const char* text;
  };
  static constexpr Text kTexts[] = {
      {ENOSPC, "Nicht genug Speicherplatz"},
      {EDQUOT, "Nicht genug Speicherplatz (Kontingent des Benutzers erschöpft)"},
      {EFBIG, "Datei zu groß für den Datenträger"},
      {EROFS, "Datenträger ist schreibgeschützt"},
      {EACCES, "Zugriff verweigert"},
      {EPERM, "Zugriff verweigert"},
      {ENOENT, "Datei oder Ordner nicht gefunden"},
      {EIO, "Ein-/Ausgabefehler des Datenträgers"},
      {EISDIR, "Ist ein Ordner"},
      {ENOTDIR, "Ein Teil des Pfades ist kein Ordner"},
      {ENAMETOOLONG, "Dateiname zu lang"},
      {EMFILE, "Zu viele geöffnete Dateien"},
      {ENFILE, "Zu viele geöffnete Dateien"},
      {EINVAL, "Ungültiger Wert für diese Datei oder diesen Vorgang"},
      {EEXIST, "Datei besteht schon"},
      {ENOTEMPTY, "Ordner ist nicht leer"},
      {EBUSY, "Datei oder Gerät wird benutzt"},
      {ETXTBSY, "Datei wird als Programm ausgeführt"},
      {EXDEV, "Datei liegt auf einem anderen Datenträger"},
      {ELOOP, "Zu viele Verknüpfungen hintereinander (Schleife)"},
      {EMLINK, "Zu viele Verknüpfungen auf die Datei"},
      {ENOMEM, "Nicht genug Arbeitsspeicher"},
      {EAGAIN, "Vorübergehend nicht möglich, bitte erneut versuchen"},
      {EINTR, "Vorgang unterbrochen"},
      {EBADF, "Datei ist nicht geöffnet"},
      {ENXIO, "Gerät nicht vorhanden"},
      {ENODEV, "Gerät nicht vorhanden"},
      {ENOTSUP, "Vom Dateisystem nicht unterstützt"},
      {ENOSYS, "Vom System nicht unterstützt"},
      {EOVERFLOW, "Datei zu groß"},
      {ESTALE, "Datei auf dem Netzlaufwerk nicht mehr vorhanden"},
      {ETIMEDOUT, "Zeitüberschreitung (Netzlaufwerk?)"},
      {ENOLCK, "Keine Sperre verfügbar"},
      {EPIPE, "Verbindung zum anderen Programm abgebrochen"},
      {ECONNREFUSED, "Verbindung abgelehnt"},
      {ENOEXEC, "Keine ausführbare Datei"},
      {E2BIG, "Argumentliste zu lang"},
      {ESPIPE, "Datei erlaubt keinen Sprung an eine Stelle (Pipe?)"},
  };
  for (const Text& t : kTexts) {
    if (t.code == code) return t.text;
  }
  return "Systemfehler Nr. " + std::to_string(code);
}

bool StartDocumentProgram(const std::string& program, const std::string& document,
                          const std::string& working_folder) {
  if (program.empty()) return false;
  if (StartProgram(program, {document}, working_folder)) return true;
  const std::string name = ToLowerAscii(FilePart(program));
  if (name == "notepad.exe") return StartProgram("xdg-open", {document}, working_folder);
  if (name == "winword.exe") {
    return StartProgram("lowriter", {document}, working_folder) ||
           StartProgram("xdg-open", {document}, working_folder);
  }
  return false;
}

}  // namespace quendrik
