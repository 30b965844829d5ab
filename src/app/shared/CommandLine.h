// The command line both programs share, on CLI11: -h/--help (the options with their descriptions and
// the exit codes, on standard output, exit 0), --version (exit 0), --assets DIR, and one form for a
// bad command line (one line on standard error, exit 2). Each program adds its own options.
//
// Adding an option: one line where the program declares the others (`AddOptions` in its main.cpp),
//   app.add_option("--name", options.field, "what it does")->type_name("N")->check(app::Within(0, 9));
// or `add_flag` for a switch, and a line in the README's table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

namespace app {

/// The exit codes of both programs (README).
inline constexpr int kExitDone = 0;
inline constexpr int kExitLoadError = 1;
inline constexpr int kExitBadOptions = 2;
inline constexpr int kExitStoreInUse = 4;

class CommandLine {
 public:
  /// `program` names the program in messages; `description` heads the help; `footer` ends it.
  CommandLine(std::string program, const std::string& description, const std::string& footer);

  CLI::App& Options() { return m_app; }

  /// nullopt: run the program. Otherwise the exit code to stop with: kExitDone after --help or
  /// --version (printed to standard output), kExitBadOptions after a bad command line.
  std::optional<int> Parse(int argc, char** argv);

  /// Points engine::Assets at the asset folder (--assets, BRICKGUARD_ASSETS, beside the program or
  /// installed); false, with the places tried on standard error, when there is none.
  bool UseAssets() const;

  /// "program: message" on standard error.
  void Fail(std::string_view message) const;

 private:
  std::string m_program;
  std::string m_assets;
  CLI::App m_app;
};

/// A check for numeric options: a finite number within [low, high], or (low, high] with `lowOpen`.
CLI::Validator Within(double low, double high, bool lowOpen = false);

}  // namespace app
