// Tolerant comparisons of vectors for tests, reporting the component that differs.
//
//   Testing::ExpectNear(transform.Position(), {1, 2, 3});
//   Testing::ExpectNear(rotation * Platform::Vector3::Forward(), Platform::Vector3::Right(), 1e-3f);
#pragma once

#include <gtest/gtest.h>

#include "platform/math/vector3.h"

namespace Testing {

inline void ExpectNear(Platform::Vector3 actual, Platform::Vector3 expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace Testing
