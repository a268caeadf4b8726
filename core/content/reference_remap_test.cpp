/*
 * Checks which references of a cloned component follow the copy and which stay as they were. The
 * fixture registers Leg and Walker, whose fields hold references plainly, in an optional, in a
 * struct, in lists, in a dictionary and behind a shared pointer. The test fills them on a
 * template's root, calls Instantiate, and compares addresses in the clone with objects of both
 * trees.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/content/content_types.h"
#include "core/reflection/ordered_dictionary.h"
#include "testing/framework/clean_framework.h"

namespace {

using namespace Mirvalen;
using Platform::GameObject;
using Platform::Ref;
using Platform::Transform;

struct Leg {
    Ref<Transform> foot;
    std::vector<Ref<GameObject>> toes;
    friend bool operator==(const Leg&, const Leg&) = default;
};

class Walker : public Platform::Component {
public:
    Ref<GameObject> self;
    Ref<Transform> outside;
    std::optional<Ref<Transform>> maybe;
    Leg leg;
    std::vector<Leg> legs;
    Reflection::OrderedDictionary<std::string, Ref<Transform>> named;
    std::shared_ptr<Leg> shared;
    Ref<Transform> unregistered; // not a declared field: copied as it is
};

class ReferenceRemapTest : public Testing::FrameworkTest {
protected:
    ReferenceRemapTest()
    {
        auto& registry = Registry();
        Content::RegisterContentTypes(registry);
        // The remap reaches a Leg's references only through these two fields, whether the Leg sits
        // directly in Walker or inside its list.
        registry.Struct<Leg>("Tests.Leg", "Tests").Field<&Leg::foot>("foot").Field<&Leg::toes>("toes");
        Content::RegisterComponent<Walker>(registry, "Tests.Walker", "Tests")
            .Field<&Walker::self>("self")
            .Field<&Walker::outside>("outside")
            .Field<&Walker::maybe>("maybe")
            .Field<&Walker::leg>("leg")
            .Field<&Walker::legs>("legs")
            .Field<&Walker::named>("named")
            .Field<&Walker::shared>("shared");
    }
};

TEST_F(ReferenceRemapTest, EveryDeclaredReferenceIntoTheTreeNamesTheCopy)
{
    Platform::Template walker("Walker");
    GameObject& root = walker.Root();
    Transform& foot = GameObject::Create("Foot", &root.GetTransform()).GetTransform();
    Transform& outside = Make("Outside").GetTransform();
    Walker& original = root.AddComponent<Walker>();
    original.self = root;
    original.outside = outside;
    original.maybe = foot;
    original.leg = {foot, {foot.GetGameObject()}};
    // The second leg mixes both cases in one element: its foot must stay on outside, while its toe
    // must move from root to the copy.
    original.legs = {{foot, {}}, {outside, {root}}};
    original.named.Add("foot", foot);
    original.shared = std::make_shared<Leg>(Leg{foot, {}});
    original.unregistered = foot;

    GameObject& copy = Platform::Instantiate(root);
    Walker& clone = *copy.GetComponent<Walker>();
    // Found through the copy's hierarchy, so the expected address does not depend on the remapped
    // fields under test.
    Transform& copiedFoot = *copy.GetTransform().Find("Foot");

    EXPECT_EQ(clone.self.Get(), &copy);
    EXPECT_EQ(clone.outside.Get(), &outside) << "an object outside the tree stays";
    EXPECT_EQ(clone.maybe->Get(), &copiedFoot);
    EXPECT_EQ(clone.leg.foot.Get(), &copiedFoot);
    EXPECT_EQ(clone.leg.toes.at(0).Get(), &copiedFoot.GetGameObject());
    EXPECT_EQ(clone.legs.at(0).foot.Get(), &copiedFoot);
    EXPECT_EQ(clone.legs.at(1).foot.Get(), &outside);
    EXPECT_EQ(clone.legs.at(1).toes.at(0).Get(), &copy);
    EXPECT_EQ(clone.named.Find("foot")->Get(), &copiedFoot);
    // Shared with the original, so retargeting it would move the original's reference as well.
    EXPECT_EQ(clone.shared->foot.Get(), &foot);
    // Still the original foot, although the tree has a copy of it, since the remap visits
    // registered fields only.
    EXPECT_EQ(clone.unregistered.Get(), &foot);
    // The original is untouched.
    EXPECT_EQ(original.leg.foot.Get(), &foot);
    EXPECT_EQ(original.named.Find("foot")->Get(), &foot);
}

} // namespace
