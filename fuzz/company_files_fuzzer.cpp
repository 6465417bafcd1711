// The same bytes as Quendrik.dat, Kontakt.txt and Hinweise.txt: branch
// lines and fields, branch names, contact titles, the contact file written
// back and read again, notice texts.
#include "app/contacts.h"
#include "app/main_window.h"
#include "catalog/company_files.h"
#include "fuzz/fuzz_support.h"

using namespace quendrik;
using namespace quendrik::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = AsText(data, size);

  BranchFile branch;
  ParseBranchFile(bytes, branch);
  for (const std::string& line : branch.branchLines) {
    for (int field = 0; field <= 5; ++field) BranchField(line, field);
  }
  BranchNames(branch);
  for (const std::string& line : branch.companyLines) {
    AddressText(line);
    MailLinkText(line);
  }

  // Written back and read again, the entries are written the same way a
  // second time: a save never changes what the next save writes.
  std::vector<std::string> contacts;
  ParseContacts(bytes, contacts);
  for (const std::string& entry : contacts) {
    ContactTitle(entry);
    const std::string editor_text = EditorTextFromEntry(entry);
    ContactTitle(EntryFromEditorText(editor_text));
  }
  const std::string written = ContactFileBytes(contacts);
  std::vector<std::string> reread;
  ParseContacts(written, reread);
  if (reread.size() != contacts.size()) PropertyFailed("contact count changed by a save");
  if (ContactFileBytes(reread) != written) PropertyFailed("contact file changed by a second save");

  std::vector<std::string> notices;
  ParseNotices(bytes, notices);
  for (const char* type : {"R", "W", "K", "", " "}) NoticeText(notices, type);
  for (const std::string& notice : notices) NoticeText(notices, notice.substr(0, 1));
  return 0;
}
