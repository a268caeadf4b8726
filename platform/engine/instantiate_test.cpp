/*
 * Exercises instantiation end to end on a real engine: the fixture installs a small remapper, the
 * tests build templates or live objects, copy them and compare both sides. Wheel and Car record
 * what they see in Awake, which lets the tests check when waking happens and not only its result.
 * Further tests cover components that cannot be copied, creation by registered name, and the
 * lifetime of a template.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/probe_test_support.h"
#include "testing/engine_fixture.h"
#include "testing/log_capture.h"
#include "testing/math_expect.h"

namespace Platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The radius shows that fields are copied; the counter shows how often this very instance woke. A
// template's wheel stays at 0, so its copy starts from 0 and reads 1 after waking.
struct Wheel : Component {
    float radius = 0.3f;
    int awakenings = 0;

protected:
    void Awake() override { ++awakenings; }
};

// Holds one reference meant to point inside the copied tree and one meant to point outside it,
// plus the position seen during Awake.
struct Car : Component {
    Ref<Wheel> frontWheel;
    Ref<Transform> target;
    Vector3 positionAtAwake;

protected:
    void Awake() override { positionAtAwake = GetTransform().Position(); }
};

// Stands in for the framework's remapper, which reads the Refs from the registered fields.
void RemapCar(Component& clone, const ObjectRemap& remap)
{
    // The remapper is called for every new component, so types other than Car must pass through
    // untouched.
    if (auto* car = dynamic_cast<Car*>(&clone)) {
        remap(car->frontWheel);
        remap(car->target);
    }
}

// The deleted copy constructor is what leaves this type without a cloner.
struct Unclonable : Component {
    Unclonable() = default;
    Unclonable(const Unclonable&) = delete;
};

// The remapper is a process-wide setting, so the destructor clears it to keep it from leaking into
// other tests.
class InstantiateTest : public ::Testing::EngineTest {
protected:
    InstantiateTest() { SetCloneRemapper(&RemapCar); }
    ~InstantiateTest() override { SetCloneRemapper(nullptr); }
};

TEST_F(InstantiateTest, TemplateObjectsGetNoCallbacksAndCopiesWakeInsideInstantiate)
{
    Template car("Car");
    Car& body = car.Root().AddComponent<Car>();
    GameObject& wheelObject = GameObject::Create("Wheel", &car.Root().GetTransform());
    Wheel& wheel = wheelObject.AddComponent<Wheel>();
    wheel.radius = 0.5f;
    body.frontWheel = &wheel;
    // This object is not part of the template tree, so the copy finds no pair for it and keeps the
    // original target.
    body.target = &GameObject::Create("Outside").GetTransform();
    EXPECT_EQ(wheel.awakenings, 0);
    EXPECT_FALSE(car.Root().GetScene().IsValid());
    EXPECT_TRUE(wheelObject.IsInTemplate());

    // The position is checked later through positionAtAwake, which can hold (1, 2, 3) only if
    // placement came before waking.
    GameObject& copy = Instantiate(car.Root(), {1, 2, 3}, Quaternion::Euler(0, 90, 0));
    Car* copiedBody = copy.GetComponent<Car>();
    Wheel* copiedWheel = copy.GetComponentInChildren<Wheel>();
    ASSERT_NE(copiedBody, nullptr);
    ASSERT_NE(copiedWheel, nullptr);
    EXPECT_NE(copiedWheel, &wheel);
    EXPECT_EQ(copiedWheel->radius, 0.5f);
    EXPECT_EQ(copiedWheel->awakenings, 1);
    EXPECT_EQ(copiedBody->frontWheel.Get(), copiedWheel) << "references inside the template point into the copy";
    EXPECT_EQ(copiedBody->target, body.target) << "references outside it stay";
    ::Testing::ExpectNear(copiedBody->positionAtAwake, {1, 2, 3});
    EXPECT_EQ(copy.Name(), "Car");
    EXPECT_EQ(copy.GetScene(), Engine().Scenes().GetActiveScene());
    EXPECT_EQ(wheel.awakenings, 0);
    // Scene searches must not return the template's wheel, even though it is a live component.
    EXPECT_FALSE(FindObjectOfType<Wheel>() == &wheel);
}

TEST_F(InstantiateTest, CopyTakesFlagsAndPlacementAndLandsUnderItsParent)
{
    GameObject& original = GameObject::Create("Coin");
    original.SetLayer(9);
    original.SetTag("Pickup");
    original.GetTransform().SetLocalPosition({0, 1, 0});
    GameObject& inactiveChild = GameObject::Create("Sparkle", &original.GetTransform());
    inactiveChild.SetActive(false);
    GameObject& parent = GameObject::Create("Track");
    parent.GetTransform().SetPosition({10, 0, 0});

    // The local position (0, 1, 0) is kept under a parent at (10, 0, 0), giving the world position
    // (10, 1, 0).
    GameObject& local = Instantiate(original, &parent.GetTransform());
    EXPECT_EQ(local.Layer(), 9);
    EXPECT_EQ(local.Tag(), "Pickup");
    EXPECT_EQ(local.GetTransform().Parent(), &parent.GetTransform());
    ::Testing::ExpectNear(local.GetTransform().Position(), {10, 1, 0});
    ASSERT_EQ(local.GetTransform().ChildCount(), 1);
    EXPECT_FALSE(local.GetTransform().GetChild(0)->GetGameObject().ActiveSelf());

    // The same parent with worldPositionStays set: the copy keeps the original's world position
    // (0, 1, 0).
    GameObject& world = Instantiate(original, &parent.GetTransform(), true);
    ::Testing::ExpectNear(world.GetTransform().Position(), {0, 1, 0});
}

TEST_F(InstantiateTest, UnclonableComponentsAreLeftOutWithAnError)
{
    ::Testing::LogCapture log;
    Template t("Thing");
    t.Root().AddComponent<Unclonable>();
    // Added after the unclonable component, so finding it on the copy shows that copying went on
    // past the failure.
    t.Root().AddComponent<Wheel>();
    GameObject& copy = Instantiate(t.Root());
    EXPECT_EQ(copy.GetComponent<Unclonable>(), nullptr);
    EXPECT_NE(copy.GetComponent<Wheel>(), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "cannot be copied"));
}

TEST_F(InstantiateTest, ComponentsCanBeAddedByRegisteredTypeName)
{
    ::Testing::LogCapture log;
    Engine().RegisterComponentType<Wheel>("Rovanta.Wheel");
    GameObject& object = GameObject::Create("A");
    Component* added = object.AddComponent("Rovanta.Wheel");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(object.GetComponent<Wheel>(), added);
    // The object is active in a loaded scene, so Awake has already run once by the time
    // AddComponent returns.
    EXPECT_EQ(static_cast<Wheel*>(added)->awakenings, 1);
    EXPECT_EQ(object.AddComponent("Rovanta.Missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "no component type has that name"));
    // A component created by name must carry a cloner just like one added by type.
    EXPECT_NE(Instantiate(object).GetComponent<Wheel>(), nullptr) << "registered types stay clonable";
}

TEST_F(InstantiateTest, DestroyedTemplateLeavesCopiesAlone)
{
    Ref<GameObject> copy;
    // Both handles are declared outside the block so that they can be checked after the template's
    // destructor has run.
    Ref<GameObject> root;
    {
        Template t("Temp");
        root = &t.Root();
        copy = &Instantiate(t.Root());
    }
    EXPECT_FALSE(root);
    EXPECT_TRUE(copy);
}

} // namespace
} // namespace Platform
