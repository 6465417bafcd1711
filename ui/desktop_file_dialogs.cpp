// The desktop's file dialogs: Qt's own dialog in German, fitted to its
// columns, with the program's places in its side bar; the answers given
// in advance for tests; the default folder of the order files.
#include "ui/desktop.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QSplitter>
#include <QStandardPaths>
#include <QTreeView>
#include <QUrl>
#include <string>

#include "ui/qt_text.h"

namespace quendrik::ui {

namespace {

// The file dialogs' size: the detail view's name, size, type and date
// columns whole beside the side bar.
constexpr int kFileDialogWidth = 900;
constexpr int kFileDialogHeight = 560;
// Room in the side bar beside its widest entry (icon and name).
constexpr int kSidebarPadding = 16;

}  // namespace

// A file dialog's answer given in advance: the next queued name; with
// `scripted` and an empty queue the dialog counts as cancelled and is
// recorded as unanswered. Nothing when the real dialog is to be shown.
std::optional<std::optional<std::string>> Desktop::ScriptedFileName(const std::string& title) {
  if (!nextFileNames.empty()) {
    std::optional<std::string> name = nextFileNames.front();
    nextFileNames.pop_front();
    return name;
  }
  if (!scripted) return std::nullopt;
  unansweredDialogs.push_back(title);
  return std::optional<std::string>();
}

// The dialog's one file type: the description followed by the pattern in
// brackets, unless the description already ends with them.
static QString FileTypeFilter(const std::string& description, const std::string& pattern) {
  const QString shown = " (" + Q(pattern) + ")";
  const QString text = Q(description);
  return text.endsWith(shown) ? text : text + shown;
}

// The chosen file of a dialog run modally; nothing when cancelled.
static std::optional<std::string> RunFileDialog(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return S(dialog.selectedFiles().front());
}

// The file dialog's list with its sizes and dates in German: the dialog's
// own model writes them in the session's locale, which in a C locale is
// English ("3 bytes", "9 Mar 2026 14:05:00").
class GermanSizesAndDates : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files && role == Qt::DisplayRole) {
      const QModelIndex source = mapToSource(index);
      if (index.column() == kSizeColumn && !files->isDir(source)) {
        return QLocale().formattedDataSize(files->size(source));
      }
      if (index.column() == kDateColumn) {
        const QDateTime changed = files->lastModified(source);
        if (changed.isValid()) return QLocale().toString(changed, QLocale::ShortFormat);
      }
    }
    return QIdentityProxyModel::data(index, role);
  }

 private:
  static constexpr int kSizeColumn = 1;  // name, size, type, date
  static constexpr int kDateColumn = 3;
};

// Qt's own dialog (the same on every desktop, with Qt's German texts), in
// the detail view at a size that shows its columns whole, with the places
// the program uses in its side bar beside the home folder.
void FitFileDialog(QFileDialog& dialog, const std::vector<std::string>& places) {
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setProxyModel(new GermanSizesAndDates(&dialog));
  QList<QUrl> urls{QUrl::fromLocalFile(QDir::homePath())};
  for (const std::string& place : places) {
    const QString folder = QDir::cleanPath(Q(place));
    if (!folder.isEmpty() && QFileInfo(folder).isDir() && !urls.contains(QUrl::fromLocalFile(folder))) {
      urls << QUrl::fromLocalFile(folder);
    }
  }
  dialog.setSidebarUrls(urls);
  dialog.resize(kFileDialogWidth, kFileDialogHeight);
  // The side bar as wide as its longest name ("Bestellungen" and the
  // program's folders), the list takes the rest.
  auto* sidebar = dialog.findChild<QListView*>("sidebar");
  auto* splitter = dialog.findChild<QSplitter*>("splitter");
  if (sidebar && splitter && splitter->count() == 2) {
    const int side = std::min(sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth() + kSidebarPadding,
                              kFileDialogWidth / 3);
    splitter->setSizes({side, kFileDialogWidth - side});
  }
  // Name, size, type and date: the name takes what the other three leave.
  if (auto* view = dialog.findChild<QTreeView*>("treeView")) {
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column) {
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
  }
}

// The folder a dialog opens in: `folder` itself, or while it does not
// exist yet (the order folder before the first save) the nearest folder
// above it that does.
static QString ExistingFolder(const QString& folder) {
  QString path = QDir::cleanPath(folder);
  while (!path.isEmpty() && !QFileInfo(path).isDir()) {
    const QString parent = QFileInfo(path).path();
    if (parent == path) break;
    path = parent;
  }
  return path;
}

std::optional<std::string> Desktop::AskSaveFileName(const std::string& title,
                                                    const std::string& proposed,
                                                    const std::string& type_description,
                                                    const std::string& pattern) {
  // The proposal's folder is made when the first save needs it (the
  // order folder in the documents folder).
  QDir().mkpath(QFileInfo(Q(proposed)).path());
  dialogPlaces.push_back(proposed);
  if (auto answer = ScriptedFileName(title)) return *answer;
  const QString filter = FileTypeFilter(type_description, pattern);
  QFileDialog dialog(QApplication::activeWindow(), Q(title), Q(proposed), filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  FitFileDialog(dialog, {OrderFolder(state_), state_.dataFolder});
  dialog.setLabelText(QFileDialog::Accept, "Speichern");
  dialog.setLabelText(QFileDialog::Reject, "Abbrechen");
  return RunFileDialog(dialog);
}

std::optional<std::string> Desktop::AskOpenFileName(const std::string& title,
                                                    const std::string& folder,
                                                    const std::string& type_description,
                                                    const std::string& pattern) {
  dialogPlaces.push_back(folder);
  if (auto answer = ScriptedFileName(title)) return *answer;
  const QString filter = FileTypeFilter(type_description, pattern);
  QFileDialog dialog(QApplication::activeWindow(), Q(title), ExistingFolder(Q(folder)), filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (type_description == kProgramFileType) {
    // Programs: executable files that exist.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
  } else {
    dialog.setFileMode(QFileDialog::AnyFile);  // names of files that do not exist yet
  }
  FitFileDialog(dialog, {OrderFolder(state_), state_.dataFolder});
  dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8("Öffnen"));
  dialog.setLabelText(QFileDialog::Reject, "Abbrechen");
  return RunFileDialog(dialog);
}

std::string DocumentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return documents.isEmpty() ? std::string() : S(QDir(documents).absolutePath()) + "/";
}

std::string DefaultOrderFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty()) return std::string();
  return S(QDir(documents).filePath("Bestellungen")) + "/";
}

}  // namespace quendrik::ui
