// Component-wise closeness of vectors, with the failing component named in the message.
#pragma once

#include <gtest/gtest.h>

#include "engine/math/Types.h"

namespace testsupport {

inline void ExpectNear(engine::Vec3 actual, engine::Vec3 expected, float eps = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, eps) << "x";
  EXPECT_NEAR(actual.y, expected.y, eps) << "y";
  EXPECT_NEAR(actual.z, expected.z, eps) << "z";
}

inline void ExpectNear(engine::Vec2 actual, engine::Vec2 expected, float eps = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, eps) << "x";
  EXPECT_NEAR(actual.y, expected.y, eps) << "y";
}

}  // namespace testsupport
