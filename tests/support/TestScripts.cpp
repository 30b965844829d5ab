/*
 * Keeps the one journal that every recorder script appends to, and registers both script types
 * with the engine.
 */
#include "support/TestScripts.h"

#include <stdexcept>

namespace testsupport {

std::vector<std::string>& Journal() {
  // Built on the first call, then lives until exit, so lines carry over between tests in one
  // process unless cleared.
  static std::vector<std::string> journal;
  return journal;
}

void ThrowingScript::OnUpdate() { throw std::runtime_error("boom"); }

}  // namespace testsupport

using testsupport::RecorderScript;
using testsupport::ThrowingScript;
BG_REGISTER(RecorderScript, t.Field("label", &RecorderScript::label)
                                .Field("other", &RecorderScript::other)
                                .Field("peer", &RecorderScript::peer)
                                .Field("nodes", &RecorderScript::nodes)
                                .Field("count", &RecorderScript::count)
                                .Method("Ping", &RecorderScript::Ping));
// No members to register, so a no-op fills the argument.
BG_REGISTER(ThrowingScript, (void)0);
