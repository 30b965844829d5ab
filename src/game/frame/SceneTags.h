// The tags of scene objects that the game's triggers test for (TriggerContact::otherTag).
#pragma once

namespace Client {

/// The character's tag: every pad, field, ore, sell point and wall zone reacts to it alone.
inline constexpr const char* kPlayerTag = "Player";

}  // namespace Client
