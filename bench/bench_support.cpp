#include "bench/bench_support.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "app/startup.h"
#include "catalog/article_file.h"
#include "orders/order_file.h"
#include "platform/file.h"
#include "platform/system.h"

extern char** environ;

namespace quendrik::benchmarks {

namespace {

// Runs quendrik-demo with `arguments` as its argument list (no shell) and
// waits for it; true when it ended with exit code 0.
bool RunDemo(std::vector<std::string> arguments) {
  std::string program = QUENDRIK_DEMO_BIN;
  std::vector<char*> argv = {program.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// The folder from the environment, else the demo catalogue of the chosen
// size in the temporary folder, generated on first use.
std::string CatalogFolder() {
  std::string folder = EnvironmentVariable("QUENDRIK_BENCH_CATALOG");
  if (!folder.empty()) return WithTrailingSlash(folder);
  std::string articles = EnvironmentVariable("QUENDRIK_BENCH_ARTICLES");
  if (articles.empty()) articles = "1000000";
  folder = SystemTempFolder() + "quendrik-bench-" + articles + "/";
  if (!FileExists(folder + "Artikel.dat")) {
    if (!RunDemo({"--articles", articles, folder})) std::abort();
  }
  return folder;
}

// The folders and the user name; nothing is read.
void PrepareState(AppState& state) {
  state.programFolder = CatalogFolder();
  state.dataFolder = state.programFolder;
  state.tempFolder = TempFolderPath();
  state.userName = "Benutzer";
}

// A fixed linear congruential sequence picks the records.
std::string OrderOfLines(AppState& state, int count) {
  std::vector<OrderLine> lines;
  const int64_t articles = ArticleCount(state.articles);
  uint64_t seed = 19;
  for (int i = 0; i < count; ++i) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    const auto n = static_cast<int64_t>((seed >> 33) % static_cast<uint64_t>(articles));
    ReadArticleRecord(state.articles, n, state.current);
    ParseArticle(state.current);
    lines.push_back({state.current.groupCode, state.current.articleNumber, 100 + i, n});
  }
  return OrderFileBytes(lines);
}

}  // namespace quendrik::benchmarks
