/*
 * Exercises the pools from plain counting up to the scene-backed ones, judging them by element
 * identity and by the three counts taken together. The plain tests run on shared integers numbered
 * as they are made, so a failed comparison tells which element went where. The scene tests share a
 * fixture and pool a bare component or a whole scene object, copied where needed from a template
 * built in code or read from a resource file. Several scenarios depend on the order of releases,
 * because the last element released is the first one handed out again.
 */
#include "core/pools/object_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/smart_property_interfaces.h"
#include "core/pools/component_object_pool.h"
#include "core/pools/kitform_object_pool.h"
#include "core/content/content_types.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace Mirvalen {
namespace {

using Item = std::shared_ptr<int>;

// Compared as one value, so a failure shows all three numbers at once; the brace lists below
// follow this member order.
struct Counts {
    int count, active, inactive;
    friend bool operator==(const Counts&, const Counts&) = default;
};
template <typename Pool>
Counts CountsOf(const Pool& pool)
{
    return {pool.Count(), pool.Active(), pool.Inactive()};
}
// GoogleTest finds this by argument-dependent lookup and prints it when a comparison fails,
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Counts& c)
{
    return out << "{count " << c.count << ", active " << c.active << ", inactive " << c.inactive << "}";
}

// A pool of numbered items that records what it made, destroyed and reset.
struct RecordingPool {
    // The counter and both lists are declared before the pool because its functions write to them
    // through the captured this; for the same reason an instance must stay where it was built, as
    // a copy's functions would still write to the original.
    int made = 0;
    std::vector<int> destroyed;
    std::vector<int> reset;
    ObjectPool<Item> pool{[this] { return std::make_shared<int>(++made); },
                          [this](Item& item) { destroyed.push_back(*item); },
                          [this](Item& item) { reset.push_back(*item); }};
};

TEST(ObjectPoolTest, CountsFollowEveryElementThroughOverflowForeignReleaseAndClear)
{
    Testing::LogCapture log;
    RecordingPool recording;
    auto& pool = recording.pool;
    pool.SetMaximumInactiveElements(2);

    // A braced list is evaluated left to right, so taken[0] to taken[3] hold the numbers 1 to 4.
    std::vector<Item> taken{pool.Get(), pool.Get(), pool.Get(), pool.Get()};
    EXPECT_EQ(CountsOf(pool), (Counts{4, 4, 0}));
    for (int i = 0; i < 3; ++i) pool.Release(taken[i]);
    EXPECT_EQ(CountsOf(pool), (Counts{3, 1, 2})) << "the third release overflows: destroyed and no longer counted";
    EXPECT_EQ(recording.destroyed, (std::vector<int>{3}));
    EXPECT_EQ(recording.reset, (std::vector<int>{1, 2, 3})) << "returned (reset) before it is destroyed";

    // Elements are matched by shared pointer, not by number: 99 was never handed out, and item 1
    // already left the in-use list on its first release. Each refusal logs one warning, hence the
    // two below.
    pool.Release(std::make_shared<int>(99));
    pool.Release(taken[0]);
    EXPECT_EQ(CountsOf(pool), (Counts{3, 1, 2})) << "a foreign element and a second release change nothing";
    EXPECT_EQ(log.Count(Platform::LogType::Warning), 2u);

    pool.Clear();
    EXPECT_EQ(CountsOf(pool), (Counts{1, 1, 0})) << "the element still in use stays counted";
    // Clear pops from the top of the stack, so 2 goes before 1, after the 3 destroyed by the
    // overflow.
    EXPECT_EQ(recording.destroyed, (std::vector<int>{3, 2, 1}));
    pool.Release(taken[3]);
    EXPECT_EQ(CountsOf(pool), (Counts{1, 0, 1}));
    EXPECT_EQ(pool.Get(), taken[3]);
    EXPECT_EQ(CountsOf(pool), (Counts{1, 1, 0}));
}

TEST(ObjectPoolTest, NoInstanceIsHandedOutTwice)
{
    RecordingPool recording;
    auto& pool = recording.pool;
    pool.Populate(3);
    EXPECT_EQ(CountsOf(pool), (Counts{3, 0, 3}));
    EXPECT_TRUE(recording.reset.empty()) << "populating returns nothing";
    auto first = pool.Get();
    pool.Release(first);
    // Were this second release accepted, the stack would hold the same instance twice and the set
    // below would end with four entries. As it is, three of the five elements come from the stack
    // and two are made anew.
    pool.Release(first);
    std::set<Item> out;
    for (int i = 0; i < 5; ++i) out.insert(pool.Get());
    EXPECT_EQ(out.size(), 5u);
    EXPECT_EQ(CountsOf(pool), (Counts{5, 5, 0}));
    EXPECT_EQ(recording.made, 5);
}

// With no creator given, the pool makes a new string for a shared pointer type; a default shared
// pointer would be empty and go uncounted.
TEST(ObjectPoolTest, ElementsWithoutCreatorAreDefaultMade)
{
    ObjectPool<std::shared_ptr<std::string>> pool;
    auto text = pool.Get();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->empty());
    pool.Release(text);
    EXPECT_EQ(pool.Get(), text);
}

struct Blip : Platform::Component {};

class ScenePoolTest : public Testing::FrameworkTest {};

TEST_F(ScenePoolTest, ComponentPoolKeepsItsComponentsOnItsRootAndSkipsDestroyedOnes)
{
    ComponentObjectPool<Blip> pool;
    ASSERT_NE(pool.Propnode(), nullptr);
    EXPECT_EQ(pool.Propnode()->Name().substr(pool.Propnode()->Name().size() - 4), "Root");
    auto a = pool.Get();
    auto b = pool.Get();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(&a->GetGameObject(), pool.Propnode());
    pool.Release(a);
    pool.Release(b);
    // Destroying the component does not notify the pool, so both elements still count as inactive
    // until the next Get meets the empty reference. Releasing b last puts it on top, where that
    // Get must step over it to reach a.
    Platform::DestroyImmediate(*b.Get());
    EXPECT_EQ(CountsOf(pool), (Counts{2, 0, 2}));
    EXPECT_EQ(pool.Get(), a) << "the destroyed element on top of the stack is dropped";
    EXPECT_EQ(CountsOf(pool), (Counts{1, 1, 0}));
}

TEST_F(ScenePoolTest, KitformPoolCopiesItsTemplateUnderItsParentAndCallsBack)
{
    auto kitform = std::make_shared<Platform::Template>("Toast");
    kitform->Root().GetTransform().SetLocalScale({2, 2, 2});
    kitform->Root().AddComponent<Blip>();
    auto& parent = Make("Canvas");
    std::vector<std::string> calls;
    // Each callback keeps its own copy of the label but refers to the shared list, which is
    // declared before the pool and so outlives it.
    auto record = [&calls](std::string what) {
        return [&calls, what](Blip& blip) { calls.push_back(what + ":" + blip.GetGameObject().Name()); };
    };
    KitformObjectPool<Blip> pool(kitform, &parent, true,
                                 {record("created"), record("destroying"), record("taken"), record("returned")});
    pool.SetMaximumInactiveElements(1);
    auto first = pool.Get();
    auto second = pool.Get();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetTransform().Parent(), &parent.GetTransform());
    EXPECT_EQ(first->GetTransform().LocalScale(), (Platform::Vector3{2, 2, 2}));
    // With room for one inactive element, the first release is kept and the second overflows,
    // which gives two returned calls followed by a single destroying.
    pool.Release(first);
    pool.Release(second);
    EXPECT_EQ(calls, (std::vector<std::string>{"created:Toast", "taken:Toast", "created:Toast", "taken:Toast",
                                               "returned:Toast", "returned:Toast", "destroying:Toast"}));
    EXPECT_EQ(CountsOf(pool), (Counts{1, 0, 1}));
}

TEST_F(ScenePoolTest, BadTemplatesAreRaisedAndAnUnusablePoolHandsOutNothing)
{
    Testing::LogCapture log;
    // Registration supplies the short name Blip that the message checked below must contain.
    Registry().Class<Blip>("Tests.Blip", "Tests");
    Exceptions::Initialize(std::shared_ptr<ISmartProperty>()); // the default policy: errors are thrown
    auto plain = std::make_shared<Platform::Template>("Plain");
    EXPECT_THROW(KitformObjectPool<>(std::shared_ptr<Platform::Template>()), ArgumentException);
    EXPECT_THROW(KitformObjectPool<>("UI/Missing"), ArgumentException);
    try {
        KitformObjectPool<Blip> typed(plain);
        ADD_FAILURE() << "a template without the component is refused";
    } catch (const ArgumentException& error) {
        EXPECT_EQ(std::string(error.what()),
                  "KitformObjectPool<Blip> requires component of Blip type attached to kitform. Validate ")
            << "named by the type's short name";
    }

    Exceptions::Reset(); // errors only reported: the pool exists without a template
    KitformObjectPool<> pool(std::shared_ptr<Platform::Template>{});
    // An empty element is returned before it is counted or listed as in use, so all the counts
    // stay at zero.
    EXPECT_FALSE(pool.Get());
    EXPECT_EQ(CountsOf(pool), (Counts{0, 0, 0}));
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "KitformObjectPool has no kitform"));
}

TEST_F(ScenePoolTest, KitformPoolLoadsItsTemplateFromAResourcePath)
{
    // The content types are registered and the file written before the pool is built, since its
    // constructor is given only the path, relative to the resources folder and without the
    // extension.
    Content::RegisterContentTypes(Registry());
    directory.Write(Platform::Application::ResourcesPath() / "UI/Toast.json",
                    R"({"name": "Toast", "transform": {"scale": [3, 3, 3]}})");
    KitformObjectPool<> pool("UI/Toast", nullptr, true);
    auto toast = pool.Get();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->Name(), "Toast");
    EXPECT_EQ(toast->GetTransform().LocalScale(), (Platform::Vector3{3, 3, 3}));
}

} // namespace
} // namespace Mirvalen
