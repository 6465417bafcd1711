// Entry of quendrik-cli: parses the arguments, runs the command and ends
// with its exit code (usage errors: the reason and the usage text on
// stderr, exit code 2; --help alone: the usage text on stdout, 0).
#include <iostream>
#include <string>
#include <vector>

#include "tools/cli/cli.h"

// Hands the arguments after the program name to the parser and the run.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << quendrik::cli::UsageText();
    return quendrik::cli::kExitOk;
  }
  quendrik::cli::CliOptions options;
  std::string error;
  if (!quendrik::cli::ParseArguments(args, options, error)) {
    std::cerr << error << "\n" << quendrik::cli::UsageText();
    return quendrik::cli::kExitError;
  }
  return quendrik::cli::RunCli(options, std::cout, std::cerr);
}
