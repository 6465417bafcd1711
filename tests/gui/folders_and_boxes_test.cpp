// Where the program puts the user's files and how its boxes look on a
// Linux desktop: order files in the documents folder, the last folder
// remembered, the file dialogs' size and side bar, the place of a missing
// discount file, and the program icon on every message box.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableWidget>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <sys/stat.h>
#include <unistd.h>

#include "gui/gui_fixture.h"
#include "gui/mnemonic_fixture.h"
#include "ui/message_box.h"
#include "ui/qt_text.h"

namespace quendrik::testing {
namespace {

using ui::Q;
using ui::S;

TEST_F(GuiTest, OrderFilesGoIntoTheDocumentsFolderAndTheLastFolderIsKept) {
  state.defaultOrderFolder = folder.path() + "Dokumente/Bestellungen/";
  ASSERT_TRUE(Start(SampleCatalogue()));
  const std::string mkdir_other = folder.path() + "Anderswo";
  ::mkdir(mkdir_other.c_str(), 0755);
  // One line ordered, then saved under a name in another folder.
  ASSERT_NO_FATAL_FAILURE(OrderOneLine());

  desktop->nextFileNames.push_back(folder.path() + "Anderswo/Baustelle.lst");
  TriggerMenu(kMenuOrderSaveAs);
  // The proposal lay in the order folder, which the first save made.
  ASSERT_EQ(desktop->dialogPlaces.size(), 1u);
  EXPECT_EQ(desktop->dialogPlaces[0], state.defaultOrderFolder + state.userName + ".lst");
  struct stat made {};
  EXPECT_EQ(::stat(state.defaultOrderFolder.c_str(), &made), 0);
  EXPECT_TRUE(S_ISDIR(made.st_mode));
  EXPECT_NE(folder.Read("Anderswo/Baustelle.lst"), "");

  // The next dialog opens where the last order file was.
  desktop->nextFileNames.push_back(std::nullopt);
  TriggerMenu(kMenuOrderOpen);
  ASSERT_EQ(desktop->dialogPlaces.size(), 2u);
  EXPECT_EQ(desktop->dialogPlaces[1], folder.path() + "Anderswo/");
  EXPECT_EQ(state.settings.orderFolder, folder.path() + "Anderswo/");
}

// The dialogs show their columns whole and keep the data folder in reach.
TEST_F(GuiTest, FileDialogsAreLargeWithTheProgramsFoldersInTheSideBar) {
  ASSERT_TRUE(Start(SampleCatalogue()));
  QFileDialog dialog(Main(), "Bestellung öffnen", Q(folder.path()), "Bestelldatei (*.lst)");
  const std::string orders = folder.path() + "Bestellungen/";
  ASSERT_EQ(::mkdir(orders.c_str(), 0700), 0);
  ui::FitFileDialog(dialog, {folder.path(), folder.path() + "gibt-es-nicht/", orders});
  EXPECT_GE(dialog.width(), 900);
  EXPECT_GE(dialog.height(), 560);
  QStringList places;
  for (const QUrl& url : dialog.sidebarUrls()) places << url.toLocalFile();
  EXPECT_TRUE(places.contains(QDir::cleanPath(Q(folder.path())))) << S(places.join(", "));
  EXPECT_FALSE(places.contains(QDir::cleanPath(Q(folder.path() + "gibt-es-nicht"))));
  EXPECT_EQ(dialog.viewMode(), QFileDialog::Detail);
  // Every name in the side bar is whole, the order folder's too.
  dialog.show();
  auto* sidebar = dialog.findChild<QListView*>("sidebar");
  ASSERT_NE(sidebar, nullptr);
  for (int row = 0; row < sidebar->model()->rowCount(); ++row) {
    const QModelIndex place = sidebar->model()->index(row, 0);
    const QString name = place.data().toString();
    EXPECT_GE(sidebar->viewport()->width(),
              sidebar->iconSize().width() + sidebar->fontMetrics().horizontalAdvance(name))
        << S(name);
  }
  dialog.close();
}

// Sizes, dates and file types are German whatever the session's locale (the
// tests run in the C locale of a bare session).
TEST_F(GuiTest, FileDialogsShowGermanSizesDatesAndTypes) {
  ASSERT_TRUE(Start(SampleCatalogue()));
  folder.Write("Baustelle.lst", "1\r\n");
  ASSERT_EQ(::mkdir((folder.path() + "Alt").c_str(), 0700), 0);
  const QDateTime when(QDate(2026, 3, 9), QTime(14, 5));
  QFile file(Q(folder.path() + "Baustelle.lst"));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
  file.close();

  QFileDialog dialog(Main(), "Bestellung öffnen", Q(folder.path()), "Bestelldatei (*.lst)");
  ui::FitFileDialog(dialog, {});
  dialog.show();
  auto* view = dialog.findChild<QTreeView*>("treeView");
  ASSERT_NE(view, nullptr);
  QAbstractItemModel* model = view->model();
  auto row_text = [&](const QString& name, int column) {
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
      if (model->index(row, 0, view->rootIndex()).data().toString() == name) {
        return model->index(row, column, view->rootIndex()).data().toString();
      }
    }
    return QString();
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return !row_text("Baustelle.lst", 3).isEmpty(); }, 5000));
  EXPECT_EQ(S(row_text("Baustelle.lst", 3)), "09.03.26 14:05");
  EXPECT_EQ(S(row_text("Baustelle.lst", 1)), "3 Bytes");
  // Types come from the desktop's MIME database, in the program's German.
  EXPECT_EQ(S(row_text("Baustelle.lst", 2)), "Einfaches Textdokument");
  EXPECT_EQ(S(row_text("Alt", 2)), "Verzeichnis");
  EXPECT_EQ(S(model->headerData(3, Qt::Horizontal).toString()), "Änderungsdatum");
  dialog.close();
}

// Without a discount file, the conditions tab names the folder it belongs
// in; with one, there is no such hint.
TEST_F(GuiTest, WithoutADiscountFileTheConditionsTabNamesItsFolder) {
  CatalogueFiles files = SampleCatalogue();
  files.discount.clear();
  ASSERT_TRUE(Start(files));
  auto* hint = Main()->findChild<QLabel*>("DiscountFileHint");
  ASSERT_NE(hint, nullptr);
  EXPECT_NE(S(hint->text()).find("(*.ESK)"), std::string::npos);
  EXPECT_NE(S(hint->text()).find(folder.path()), std::string::npos);
}

// A discount file that another program holds locked for longer than the
// wait: the warning and the conditions tab say that the prices are list
// prices only.
TEST_F(GuiTest, ALockedDiscountFileIsNamedInAWarningAndOnTheConditionsTab) {
  CatalogueFiles files = SampleCatalogue();
  const std::string path = folder.Write("1234567.ESK", files.discount);
  files.discount.clear();  // written above, not again by Start
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    (void)!::write(ready[1], "x", 1);
    ::sleep(60);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  const bool started = Start(files);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_TRUE(started);
  const std::string said = "Die Rabattdatei kann nicht gelesen werden (von einem anderen Programm gesperrt)";
  auto* hint = Main()->findChild<QLabel*>("DiscountFileHint");
  ASSERT_NE(hint, nullptr);
  EXPECT_NE(S(hint->text()).find(said), std::string::npos) << S(hint->text());
  ASSERT_FALSE(MessageTexts().empty());
  EXPECT_NE(MessageTexts().back().find(said), std::string::npos) << MessageTexts().back();
  EXPECT_NE(MessageTexts().back().find("nur Listenpreise"), std::string::npos);
}

// A settings file that is a link to /dev/zero (or far too large) is not
// read: the program starts with the default settings, says so once, and
// leaves the file alone when it ends.
TEST_F(GuiTest, ASettingsFileThatIsADeviceIsNamedAndLeftAlone) {
  const std::string ini = folder.path() + "gui-test-" + std::to_string(getpid()) + ".ini";
  ASSERT_EQ(symlink("/dev/zero", ini.c_str()), 0);
  ASSERT_TRUE(Start(SampleCatalogue()));
  const std::pair<std::string, MessageKind> refused{
      "Die Einstellungsdatei " + ini +
          " ist keine gew\u00F6hnliche Datei (Ger\u00E4t, Pipe oder Ordner). Sie wird weder "
          "gelesen noch \u00FCberschrieben; es gelten die Grundeinstellungen.",
      MessageKind::Warning};
  EXPECT_EQ(desktop->shownMessages,
            (std::vector<std::pair<std::string, MessageKind>>{refused}));
  TriggerMenu(kMenuQuit);
  EXPECT_TRUE(quit);
  struct stat info;
  ASSERT_EQ(lstat(ini.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
}

TEST_F(GuiTest, WithADiscountFileThereIsNoHint) {
  ASSERT_TRUE(Start(SampleCatalogue()));
  EXPECT_EQ(Main()->findChild<QLabel*>("DiscountFileHint"), nullptr);
}

// A box shown before the main window exists (start-up, recovery, the
// installation of a discount file) has the program icon too.
TEST_F(GuiTest, AMessageBoxWithoutOwnerHasTheProgramIcon) {
  desktop = std::make_unique<ui::Desktop>(state);
  const QImage program_icon = QIcon(":/quendrik/quendrik.png").pixmap(32, 32).toImage();
  ASSERT_FALSE(program_icon.isNull());
  QImage box_icon;
  QTimer::singleShot(0, [&box_icon] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    box_icon = box->windowIcon().pixmap(32, 32).toImage();
    box->done(0);
  });
  QTimer::singleShot(3000, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  ui::RunMessageBox("Frage", MessageKind::Note);
  EXPECT_EQ(box_icon, program_icon);
}

// A box with a short text ("Kein Artikel gefunden") is still wide enough
// for its whole title in the frame, beside the frame's icon and its three
// buttons (about 22 pixels each); its buttons answer Alt and their letter.
TEST_F(GuiTest, AShortMessageHasRoomForItsTitle) {
  desktop = std::make_unique<ui::Desktop>(state);
  for (MessageKind kind : {MessageKind::Note, MessageKind::QuestionWithCancel}) {
    SCOPED_TRACE(static_cast<int>(kind));
    int width = 0;
    int title = 0;
    std::vector<std::string> without, doubled;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      QFont bold = box->font();
      bold.setBold(true);
      title = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
      width = box->width();
      without = WithoutMnemonic(box);
      doubled = DoubledMnemonics(box);
      box->done(0);
    });
    QTimer::singleShot(3000, [] {
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    ui::RunMessageBox("Kein Artikel gefunden", kind);
    ASSERT_GT(title, 0);
    EXPECT_GE(width, title + 4 * 22);
    EXPECT_EQ(without, std::vector<std::string>{});
    EXPECT_EQ(doubled, std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace quendrik::testing
