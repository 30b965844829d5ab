#include <algorithm>

#include <gtest/gtest.h>

#include "engine/tween/TweenPath.h"
#include "support/ExpectNear.h"

using namespace engine;
using testsupport::ExpectNear;

namespace {

TEST(TweenPathTest, CatmullRomPassesThroughEveryControlPointWithResolutionSamplesPerSegment) {
  const std::vector<Vec3> points = {{1, 0, 2}, {0, 4, 0}, {0, 1, 0}, {3, 1, -2}};
  const TweenPath path(points, PathType::CatmullRom, 10);
  const auto& line = path.Polyline();
  ASSERT_EQ(line.size(), 3u * 10u + 1u);
  for (size_t i = 0; i < points.size(); ++i)
    ExpectNear(line[i * 10], points[i], 1e-5f);
  ExpectNear(path.Sample(0.0f), points.front(), 1e-5f);
  ExpectNear(path.Sample(1.0f), points.back(), 1e-5f);
  // A curve, not the straight polyline: the first inner sample leaves the chord S→M.
  const Vec3 chordPoint = glm::mix(points[0], points[1], 0.1f);
  EXPECT_GT(glm::length(line[1] - chordPoint), 1e-3f);
}

TEST(TweenPathTest, SegmentFormulaHitsItsEndsAndIsSmooth) {
  const Vec3 p0{-1, 0, 0}, p1{0, 0, 0}, p2{1, 1, 0}, p3{2, 1, 0};
  ExpectNear(TweenPath::CatmullRom(p0, p1, p2, p3, 0.0f), p1, 1e-5f);
  ExpectNear(TweenPath::CatmullRom(p0, p1, p2, p3, 1.0f), p2, 1e-5f);
  // Uniform Catmull–Rom midpoint: (-p0 + 9 p1 + 9 p2 - p3) / 16.
  ExpectNear(TweenPath::CatmullRom(p0, p1, p2, p3, 0.5f), (-p0 + 9.0f * p1 + 9.0f * p2 - p3) / 16.0f, 1e-5f);
}

TEST(TweenPathTest, WalksAtConstantSpeedAcrossUnequalSegments) {
  // Segments of length 1 and 3: a quarter of the way is the joint, half is one unit further on.
  const TweenPath path({{0, 0, 0}, {1, 0, 0}, {1, 3, 0}}, PathType::Linear, 10);
  EXPECT_FLOAT_EQ(path.Length(), 4.0f);
  ExpectNear(path.Sample(0.25f), {1, 0, 0}, 1e-5f);
  ExpectNear(path.Sample(0.5f), {1, 1, 0}, 1e-5f);
  ExpectNear(path.Sample(0.9f), {1, 2.6f, 0}, 1e-5f);
}

TEST(TweenPathTest, DegeneratePathsStayPut) {
  ExpectNear(TweenPath({}, PathType::CatmullRom, 10).Sample(0.5f), {0, 0, 0}, 1e-5f);
  ExpectNear(TweenPath({{2, 3, 4}}, PathType::CatmullRom, 10).Sample(0.5f), {2, 3, 4}, 1e-5f);
  const TweenPath same({{1, 1, 1}, {1, 1, 1}}, PathType::CatmullRom, 0);
  ExpectNear(same.Sample(0.3f), {1, 1, 1}, 1e-5f);
}

}  // namespace
