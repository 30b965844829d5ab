// Whether the player can see the game: the web page's visibility, the desktop window's focus and
// iconified state. Front ends report changes; platform services and the game subscribe.
#pragma once

#include <functional>

namespace engine {

/// Front ends call this when the game is shown or hidden. Listeners run synchronously, in the order
/// they were added, only when the state changes; the state starts as visible.
void SetAppVisible(bool visible);
bool IsAppVisible();

/// Returns an id for RemoveVisibilityListener. A listener may add or remove listeners while it runs;
/// the change applies from the next report.
int AddVisibilityListener(std::function<void(bool visible)> listener);
void RemoveVisibilityListener(int id);

}  // namespace engine
