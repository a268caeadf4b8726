/*
 * Runs IsSafeRelativePath over a table of accepted and refused paths, printing the path of a case
 * that fails.
 */
#include "platform/resources/relative_path.h"

#include <gtest/gtest.h>

#include <string>

namespace Platform {
namespace {

TEST(RelativePathTest, OnlyPathsThatStayInsideTheirRootAreSafe)
{
    struct Case {
        std::string path;
        bool safe;
    };
    // The names with dots inside show that ".." matters only as a whole segment. The last path is
    // given an explicit length because a plain literal would end at its NUL.
    const Case cases[] = {
        {"Core/config", true},
        {"config.json", true},
        {"./Core//config", true},
        {"Core/..config/a..b", true},
        {"", false},
        {"/etc/passwd", false},
        {"..", false},
        {"../secret", false},
        {"Core/../../secret", false},
        {"Core/..", false},
        {std::string("Core/con\0fig", 11), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSafeRelativePath(c.path), c.safe) << c.path;
}

} // namespace
} // namespace Platform
