/*
 * Starts a program in a child process, waits for it and returns its exit code with its captured
 * output. Both streams go to files, not pipes, so a chatty program cannot block on a full pipe
 * while the parent sits in waitpid.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace quendrik::testing {

// fork, the output files opened as fd 1 and 2 in the child, execv, waitpid.
ProgramRun RunProgram(const TempFolder& tmp, const std::string& program, const std::vector<std::string>& args) {
  const std::string out_path = tmp.path() + "stdout.bin";
  const std::string err_path = tmp.path() + "stderr.txt";
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  // These pointers lead into the strings of `all`, so `all` must stay unchanged until execv; execv
  // finds the end by the null pointer.
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  ProgramRun run;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (pid < 0) {
    ADD_FAILURE() << "fork failed for " << program;
    return run;
  }
  int status = 0;
  // A program killed by a signal lands here too, and exitCode keeps its -1.
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
    ADD_FAILURE() << program << " did not end normally";
    return run;
  }
  run.exitCode = WEXITSTATUS(status);
  run.out = tmp.Read("stdout.bin");
  run.err = tmp.Read("stderr.txt");
  return run;
}

}  // namespace quendrik::testing
