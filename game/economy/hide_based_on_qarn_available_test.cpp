// The cross-promotion objects on the real cross-promotion service, fed by a scripted waterfalls source.
#include "game/economy/hide_based_on_qarn_available.h"

#include <gtest/gtest.h>

#include "crosspromo/cross_promo_test_support.h"

namespace Rovanta {
namespace {

using Mirvalen::CrossPromo::AdUnit;

class HideBasedOnQarnAvailableTest : public Mirvalen::CrossPromo::Testing::CrossPromoTest {};

TEST_F(HideBasedOnQarnAvailableTest, TheObjectsAreShownExactlyWhileAnEmbeddedSquareIsAvailable)
{
    auto& holder = Platform::GameObject::Create("Qarn");
    auto& square = Platform::GameObject::Create("EmbeddedSquare", &holder.GetTransform());
    auto& frame = Platform::GameObject::Create("Frame", &holder.GetTransform());
    auto& gone = Platform::GameObject::Create("Gone");
    // The component sits on the parent, which stays active. On one of the objects it hides, it
    // would get no further Update and could not show them again.
    auto& objects = holder.AddComponent<HideBasedOnQarnAvailable>();
    // The destroyed entry stands between two live ones, so a loop that stopped at it would leave
    // `frame` unchecked.
    objects.objectsToHide = {&square, &gone, &frame};
    Platform::Destroy(gone);
    pump.Frame();
    EXPECT_FALSE(square.ActiveSelf()) << "no cross-promotion service: nothing is available";
    EXPECT_FALSE(frame.ActiveSelf());

    const auto service = StartWithFakeSource();
    const std::string creative = "https://cdn.example/square.mp4";
    StoreCreative(creative);
    Push(AdUnit::EmbeddedSquare, {Entry("com.example.other", creative)});
    ASSERT_TRUE(PumpUntil([&] { return service->IsAdAvailable(AdUnit::EmbeddedSquare); }));
    // The wait ends on the service's answer; this further frame lets Update carry that answer to
    // the objects.
    pump.Frame();
    EXPECT_TRUE(square.ActiveSelf());
    EXPECT_TRUE(frame.ActiveSelf());

    Push(AdUnit::EmbeddedSquare, {});
    pump.Frame();
    EXPECT_FALSE(square.ActiveSelf()) << "the inventory ran out";
    Push(AdUnit::EmbeddedSquare, {Entry("com.example.other", creative)});
    // Waits on the object itself, so that the stop below starts from a shown square. From a hidden
    // one, the last two checks would prove nothing.
    ASSERT_TRUE(PumpUntil([&] { return square.ActiveSelf(); }));
    Mirvalen::Core::Deinitialize();
    pump.Frame();
    EXPECT_FALSE(square.ActiveSelf()) << "the framework stopped under the scene";
    EXPECT_FALSE(frame.ActiveSelf());
}

} // namespace
} // namespace Rovanta
