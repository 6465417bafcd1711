// Operating-system facilities: folders, user, date, processes, time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quendrik {

// Folder paths end with "/".
std::string WithTrailingSlash(const std::string& folder);

// The system's temporary folder ($TMPDIR, else /tmp/), ending with "/".
std::string SystemTempFolder();
// The folder of the running program file, ending with "/".
std::string ExecutableFolder();
// An environment variable's value; empty when unset.
std::string EnvironmentVariable(const std::string& name);
// The signed-in user's login name; empty when it cannot be found.
std::string SignedInUserName();

// Creates a folder and all missing parent folders.
bool MakeFolderPath(const std::string& folder);
bool SetCurrentFolder(const std::string& folder);
// The process's current folder, ending with "/"; empty when it cannot be
// read (removed, or too long).
std::string CurrentFolder();
// Whether this process may create and replace files in `folder`: false
// only when the system refuses writing there (access W_OK for the real
// user fails with no rights or a read-only file system; root passes
// everywhere). A folder that cannot be checked (missing) counts as
// writable: the trouble is then not the rights.
bool FolderIsWritable(const std::string& folder);

// The effective user id of this process, in decimal.
std::string UserIdText();
// Whether `folder` is a real folder (not a symbolic link, checked with
// lstat) owned by this process's effective user with no permission for
// group or others.
bool FolderIsPrivate(const std::string& folder);
// Makes `folder` a private folder: creates it with mode 0700, or accepts
// one that exists when FolderIsPrivate says so. False (nothing changed)
// for a link, another user's folder, a folder others may enter, or when it
// cannot be created.
bool MakePrivateFolder(const std::string& folder);
// Creates a new private folder (mode 0700) with a unique name: `prefix`
// followed by six random characters (mkdtemp). Returns its path ending with
// "/", or empty when none can be created.
std::string MakeUniquePrivateFolder(const std::string& prefix);
// Names of every entry of `folder` (of any type; not "." and ".."), in
// the order the system lists them; `names` is replaced. False, with errno
// telling why, when the folder cannot be listed to its end (`names` then
// holds what was read).
bool FolderEntries(const std::string& folder, std::vector<std::string>& names);
// Names (not paths) of the plain files in `folder` whose names match
// `pattern` ("*" and "?" wildcards, letter case ignored), in the order the
// system lists them. False when the folder cannot be listed.
bool ListFolder(const std::string& folder, const std::string& pattern,
                std::vector<std::string>& names);
// The folder part of a path, with its trailing "/" ("" when there is none),
// and the file part.
std::string FolderPart(const std::string& path);
std::string FilePart(const std::string& path);

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
};
CalendarDate LocalToday();

// The local date and time of day, to the second (all 0 when the clock
// cannot be read).
struct LocalDateTime {
  CalendarDate date;
  int hour = 0;
  int minute = 0;
  int second = 0;
};
LocalDateTime LocalNow();
// "dd.MM.yyyy".
std::string FormatDate(const CalendarDate& date);
// The UTC date of a time in seconds since 1970 as "dd.MM.yyyy"; empty when
// the time cannot be converted.
std::string FormatUtcDate(int64_t seconds_since_epoch);

// A monotonic millisecond count.
int64_t TickMilliseconds();

// Starts `program` with `arguments` as a list (never through a shell) in
// `working_folder`; the program is looked up along PATH when it has no "/".
// True when a process was started. Nothing waits for it.
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& working_folder);

// Whether the process at the other end of the connected local socket `fd`
// runs as the same user as this process. False when it cannot be told.
bool SocketPeerIsSameUser(int fd);

// The code of the last failed system call of this thread (0: none) and the
// text for a code, always German: one table for the codes file, folder
// and process calls end with (a full disk gives "Nicht genug
// Speicherplatz", no rights "Zugriff verweigert", a path through a file
// "Ein Teil des Pfades ist kein Ordner"); any other code is named by its
// number ("Systemfehler Nr. 71"), never in the system's English words.
// Every message that includes a system error takes its text from here.
int LastSystemError();
std::string SystemErrorText(int code);

// Opens `document` in the program `program` names, the desktop standing in
// for the Windows shell: first `program` itself with the document as its
// one argument; when that fails, for "Notepad.exe" the desktop's default
// application (xdg-open), for "Winword.exe" LibreOffice Writer when
// installed, else the default application. An empty program text or any
// other program that cannot be started gives false.
bool StartDocumentProgram(const std::string& program, const std::string& document,
                          const std::string& working_folder);

}  // namespace quendrik
