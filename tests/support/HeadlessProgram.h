// Running the headless program from a test, as the scenario tests, the replay tests and the bot tests
// do: a temporary file name per test, the run itself, and reading back what it wrote.
#pragma once

#include <string>

namespace testsupport {

/// A path in the test's temporary folder. ctest runs tests in their own processes at the same time, so
/// the name carries the test's name and the process id besides `name`.
std::string TempFile(const std::string& name);

/// Runs brickguard-headless with `args` (a shell command line: quote what needs it) and returns its exit
/// status, -1 if it did not exit. Its standard error goes to a temporary file; `err`, if given, gets the
/// text. Standard output is dropped unless `out` is given to receive it.
int RunHeadless(const std::string& args, std::string* err = nullptr, std::string* out = nullptr);

std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);

}  // namespace testsupport
