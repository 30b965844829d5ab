// Where the features meet outside the pass: the calls one feature's rules make into another
// feature's single-instance scripts (the START button, the lose screen, the coin effect, the guide,
// analytics) go through one table of slots (game/frame/FeatureCalls.h), and this file fills it. Like the
// pipeline, it is a place that knows every feature.
#pragma once

namespace Client {

/// Fills every slot that is still empty with the game's own target; a slot a test has filled stays.
/// Called when the game's scene starts (EcsStartup), before the pass is built.
void WireFeatures();

}  // namespace Client
