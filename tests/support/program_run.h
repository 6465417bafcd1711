// Running one of this project's programs (quendrik-cli, quendrik-demo) from
// a test, as a user's shell would but with no shell involved, and taking
// what it printed.
#pragma once

#include <string>
#include <vector>

#include "support/fixture.h"

namespace quendrik::testing {

// How a program run ended and what it printed.
struct ProgramRun {
  int exitCode = -1;  // -1 when it could not be started or did not end normally
  std::string out;    // its standard output, as bytes
  std::string err;    // its standard error
};

// Runs `program` (a path) with `args` as its argument list and waits for
// it; its standard output and error go into the files "stdout.bin" and
// "stderr.txt" of `tmp`, which are read back. A program that cannot be
// started or does not end normally is a test failure.
ProgramRun RunProgram(const TempFolder& tmp, const std::string& program, const std::vector<std::string>& args);

#ifdef QUENDRIK_CLI_BIN
// Runs the built quendrik-cli with `args`, as RunProgram does.
inline ProgramRun RunCli(const TempFolder& tmp, const std::vector<std::string>& args) {
  return RunProgram(tmp, QUENDRIK_CLI_BIN, args);
}
#endif

}  // namespace quendrik::testing
