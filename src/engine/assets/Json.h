// The engine's JSON type (nlohmann) and the error every loader raises on bad input.
#pragma once

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::json;

/// Bad authored input: the message names the file, the JSON pointer and what was expected,
/// e.g. "assets/scenes/main.scene.json: /objects/3/components/0/MoveSpeed: expected a number".
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Parses a whole file; raises LoadError naming the file on a missing file or a syntax error.
Json ReadJsonFile(const std::string& path);

}  // namespace engine
