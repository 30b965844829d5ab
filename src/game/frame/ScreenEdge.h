// Screen-edge arrows: where a line on the ground leaves the camera's view, and how an arrow image is
// laid out at that edge. The wall pointers and the guide's edge hint share them.
#pragma once

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/UiElements.h"

namespace Client::ScreenEdge {

/// Where a line from `start` along `direction` first meets one of the side planes (left, right,
/// bottom, top) ahead of its start: the distance and the plane's index, which is the screen edge.
/// No crossing: distance +infinity, edge 0. On an exact tie the earlier plane wins.
struct Hit {
  float distance = std::numeric_limits<float>::infinity();
  int edge = 0;
};
Hit FirstSideCrossing(const std::array<engine::FrustumPlane, 6>& planes, engine::Vec3 start,
                      engine::Vec3 direction);

/// Lays an arrow's image out for screen edge `index` (0 left, 1 right, 2 bottom, 3 top) and returns
/// that edge's sprite (empty when the list has none for it).
std::string LayOutImage(int index, const std::vector<std::string>& sprites, engine::Image& image);

}  // namespace Client::ScreenEdge
