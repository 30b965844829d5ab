/*
 * Sets up a CLI11 parser with the shared options, turns its exceptions into exit codes, and
 * supplies a range check for numeric options. Parse has to run before UseAssets, because parsing
 * is what writes --assets into m_assets.
 */
#include "app/shared/CommandLine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/assets/AssetRoot.h"
#include "engine/assets/Assets.h"
#include "engine/core/Version.h"

namespace app {

// m_program is declared before m_app, so it is already filled when m_app reads it; `program` has
// been moved from by then. The take-last policy is set before the options are added because each
// option copies the defaults when it is created.
CommandLine::CommandLine(std::string program, const std::string& description, const std::string& footer)
    : m_program(std::move(program)), m_app(description, m_program) {
  // As before the library: an option given twice keeps its last value.
  m_app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  m_app.get_formatter()->column_width(34);
  m_app.set_help_flag("-h,--help", "Print this help and exit");
  m_app.set_version_flag("--version", m_program + " " + std::string(engine::BuildVersion()),
                         "Print the version and exit");
  m_app
      .add_option("--assets", m_assets,
                  std::string("The asset folder (default: $") + engine::kAssetsVariable +
                      ", else beside the program, else the installed one)")
      ->type_name("DIR");
  m_app.footer(footer);
}

std::optional<int> CommandLine::Parse(int argc, char** argv) {
  try {
    m_app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version arrive as "errors" with exit code 0; the library prints them.
    if (e.get_exit_code() == 0) return m_app.exit(e);
    Fail(e.what());
    std::fprintf(stderr, "Run '%s --help' for the options.\n", m_program.c_str());
    return kExitBadOptions;
  }
  return std::nullopt;
}

bool CommandLine::UseAssets() const {
  const engine::AssetRootResult found = engine::FindAssetRoot(engine::ProgramAssetRootSearch(m_assets));
  // An empty root means the search failed, and Assets keeps the root it had.
  if (found.root.empty()) {
    Fail(found.error);
    return false;
  }
  engine::Assets::Instance().SetRoot(found.root);
  return true;
}

void CommandLine::Fail(std::string_view message) const {
  std::fprintf(stderr, "%s: %.*s\n", m_program.c_str(), static_cast<int>(message.size()), message.data());
}

// An infinite `high` drops the upper bound from the text: Within(0, 9) reads "[0, 9]", Within(0,
// INFINITY, true) reads "> 0".
CLI::Validator Within(double low, double high, bool lowOpen) {
  const auto number = [](double v) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.10g", v);
    return std::string(text);
  };
  const std::string description = std::isinf(high)
                                      ? (lowOpen ? "> " : ">= ") + number(low)
                                      : (lowOpen ? "(" : "[") + number(low) + ", " + number(high) + "]";
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // Refuses empty text, trailing characters ("5x") and "nan" or "inf", which strtod accepts,
        // so the comparisons below never see a NaN.
        if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return "not a number: " + text;
        // A returned text is the error and an empty one means valid: "12" against [0, 9] gives "12
        // is not in [0, 9]".
        if (v < low || (lowOpen && v == low) || v > high)
          return text + (std::isinf(high) ? " is not " : " is not in ") + description;
        return {};
      },
      description);
}

}  // namespace app
