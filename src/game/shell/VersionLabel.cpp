/*
 * Puts the build version, behind a "v", into the linked text at scene start; an unset label is
 * skipped.
 */
#include "game/shell/VersionLabel.h"

#include "engine/core/Version.h"

namespace Client {

void VersionLabel::OnStart() {
  if (engine::Text* label = text.Get()) label->SetText(Shown());
}

std::string VersionLabel::Shown() { return "v" + std::string(engine::BuildVersion()); }

BG_REGISTER(VersionLabel, t.Field("text", &VersionLabel::text));

}  // namespace Client
