/*
 * Starts a separate program through the shell, sends its output streams to temporary files and
 * reads them back once it has ended. Without BRICKGUARD_HEADLESS_BIN nothing is started and the
 * result is -1.
 */
#include "support/HeadlessProgram.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// In test FullBatchPays with process id 4242, "a.txt" ends in /bg-FullBatchPays-4242-a.txt; asking
// again gives the same path, so a second run overwrites the first one's output.
std::string TempFile(const std::string& name) {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  return testing::TempDir() + "/bg-" + (info != nullptr ? info->name() : "x") + "-" +
         std::to_string(getpid()) + "-" + name;
}

int RunHeadless(const std::string& args, std::string* err, std::string* out) {
#ifdef BRICKGUARD_HEADLESS_BIN
  const std::string errFile = TempFile("stderr.txt");
  const std::string outFile = out != nullptr ? TempFile("stdout.txt") : "/dev/null";
  const std::string cmd =
      std::string(BRICKGUARD_HEADLESS_BIN) + " " + args + " >" + outFile + " 2>" + errFile;
  const int status = std::system(cmd.c_str());
  if (err != nullptr) *err = ReadText(errFile);
  if (out != nullptr) *out = ReadText(outFile);
  // std::system gives a wait status, not the exit code itself, so it has to be unpacked.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#else
  (void)args;
  (void)out;
  if (err != nullptr) *err = "no headless program in this build";
  return -1;
#endif
}

std::string ReadText(const std::string& path) {
  // A file that cannot be opened reads as empty text.
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

}  // namespace testsupport
