/*
 * Checks world and local transform maths, reparenting, hierarchy order and component searches on
 * small object trees built afresh in each test. Parents are turned 90 degrees about Y, which takes
 * forward to right, so a skipped or misordered rotation changes the expected numbers. Later
 * expectations in a test build on the moves made before them, so the order of the statements
 * matters.
 */
#include <gtest/gtest.h>

#include "testing/engine_fixture.h"
#include "testing/log_capture.h"
#include "testing/math_expect.h"

namespace Platform {
namespace {

using ::Testing::ExpectNear;

class TransformTest : public ::Testing::EngineTest {};

TEST_F(TransformTest, WorldValuesComposeThroughTheParentChain)
{
    Transform& parent = Make("Parent").GetTransform();
    parent.SetPosition({10, 0, 0});
    parent.SetRotation(Quaternion::Euler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});
    Transform& child = Make("Child", &parent).GetTransform();
    child.SetLocalPosition({0, 0, 1});

    // Scale applies first, then rotation, then translation: (0, 0, 1) doubles to (0, 0, 2), turns
    // to (2, 0, 0) and lands at (12, 0, 0).
    ExpectNear(child.Position(), {12, 0, 0});
    ExpectNear(child.Forward(), Vector3::Right());
    ExpectNear(child.LossyScale(), {2, 2, 2});
    ExpectNear(parent.InverseTransformPoint(child.Position()), {0, 0, 1});
    ExpectNear(parent.TransformDirection(Vector3::Forward()), Vector3::Right());
    ExpectNear(parent.InverseTransformDirection(Vector3::Right()), Vector3::Forward());

    child.SetPosition({10, 4, 0});
    // The way back divides by the scale: (10, 4, 0) less the parent's position is (0, 4, 0), which
    // the turn about Y leaves alone, and half of it is (0, 2, 0).
    ExpectNear(child.LocalPosition(), {0, 2, 0});
    child.SetRotation(Quaternion::Identity());
    // Facing world forward under a parent at 90 degrees needs -90 locally, which reads back as
    // 270.
    ExpectNear(child.LocalEulerAngles(), {0, 270, 0}, 1e-3f);
}

TEST_F(TransformTest, SetParentKeepsWorldPlacementOrLocalValues)
{
    Transform& parent = Make("Parent").GetTransform();
    parent.SetPosition({5, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    Transform& kept = Make("Kept").GetTransform();
    kept.SetPosition({1, 2, 3});
    kept.SetParent(&parent);
    ExpectNear(kept.Position(), {1, 2, 3});
    ExpectNear(kept.Forward(), Vector3::Forward());

    Transform& local = Make("Local").GetTransform();
    local.SetPosition({1, 2, 3});
    local.SetParent(&parent, false);
    ExpectNear(local.LocalPosition(), {1, 2, 3});
    // With false the local values stay and the world ones move: (1, 2, 3) turns to (3, 2, -1), and
    // adding x = 5 gives (8, 2, -1).
    ExpectNear(local.Position(), {8, 2, -1});

    kept.SetParent(nullptr);
    ExpectNear(kept.Position(), {1, 2, 3});
    EXPECT_EQ(kept.Parent(), nullptr);
}

TEST_F(TransformTest, HierarchyOrderFindAndCyclesRefused)
{
    Transform& root = Make("Root").GetTransform();
    Transform& a = Make("A", &root).GetTransform();
    Transform& b = Make("B", &root).GetTransform();
    Transform& deep = Make("Deep", &b).GetTransform();
    EXPECT_EQ(root.ChildCount(), 2);
    EXPECT_EQ(b.GetSiblingIndex(), 1);
    b.SetAsFirstSibling();
    EXPECT_EQ(root.GetChild(0), &b);
    EXPECT_EQ(a.GetSiblingIndex(), 1);
    EXPECT_EQ(root.GetChild(5), nullptr);
    EXPECT_EQ(root.Find("B/Deep"), &deep);
    EXPECT_EQ(root.Find("A"), &a);
    EXPECT_EQ(root.Find("B/Nope"), nullptr);
    // An empty path does not mean the transform itself, so callers that want that must handle it,
    // as AnimationClip::Sample does.
    EXPECT_EQ(root.Find(""), nullptr);
    EXPECT_TRUE(deep.IsChildOf(root));
    EXPECT_EQ(&deep.Root(), &root);

    ::Testing::LogCapture log;
    // This would close a loop, since Deep is below Root; the call logs an error and leaves the
    // parent unchanged.
    root.SetParent(&deep);
    EXPECT_EQ(root.Parent(), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "own descendant"));

    Transform& second = Make("Second").GetTransform();
    EXPECT_EQ(second.GetSiblingIndex(), 1) << "roots are ordered in their scene";
    second.SetSiblingIndex(0);
    EXPECT_EQ(Engine().Scenes().GetActiveScene().GetRootGameObjects().front(), &second.GetGameObject());
}

TEST_F(TransformTest, ComponentQueriesWalkTheTreeInPreOrder)
{
    struct Marker : Component {};
    GameObject& root = Make("Root");
    GameObject& a = Make("A", &root.GetTransform());
    GameObject& a1 = Make("A1", &a.GetTransform());
    GameObject& b = Make("B", &root.GetTransform());
    // Markers are added in the order A1, B, Root, so a result in order of creation would fail the
    // pre-order checks.
    auto& onA1 = a1.AddComponent<Marker>();
    auto& onB = b.AddComponent<Marker>();
    auto& onRoot = root.AddComponent<Marker>();

    EXPECT_EQ(root.GetComponentsInChildren<Marker>(), (std::vector<Marker*>{&onRoot, &onA1, &onB}));
    EXPECT_EQ(a.GetComponentInChildren<Marker>(), &onA1);
    EXPECT_EQ(a1.GetComponentInParent<Marker>(), &onA1);
    EXPECT_EQ(a.GetComponentInParent<Marker>(), &onRoot);
    // Switching A off also hides the marker on A1 below it, unless the search is told to include
    // inactive objects.
    a.SetActive(false);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(), (std::vector<Marker*>{&onRoot, &onB}));
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(true).size(), 3u);
    EXPECT_EQ(FindObjectsOfType<Marker>(), (std::vector<Marker*>{&onRoot, &onB}));
    EXPECT_EQ(FindObjectOfType<Marker>(), &onRoot);
    EXPECT_EQ(onB.GetComponent<Marker>(), &onB);
}

} // namespace
} // namespace Platform
