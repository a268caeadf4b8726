#include "sdk/twsdk.h"

#include <memory>

#include "platform/engine/engine.h"

namespace Quorvex::Tidewell {

namespace {

struct Events {
    Platform::Event<> interstitialClose;
    Platform::Event<> interstitialFail;
    Platform::Event<> videoSuccess;
    Platform::Event<> videoCancel;
    Platform::Event<> videoFail;
};

std::unique_ptr<Events>& EventsSlot()
{
    static auto events = std::make_unique<Events>();
    return events;
}
Events& AllEvents() { return *EventsSlot(); }

Platform::Ref<TWSDK> instance;
bool wasDestroyed = false;
bool initializationComplete = false;

} // namespace

void TWSDK::StartTWSDK()
{
    if (wasDestroyed || !Platform::Engine::TryCurrent() || instance) return;
    auto& object = Platform::GameObject::Create(ObjectName);
    instance = &object.AddComponent<TWSDK>();
    Platform::DontDestroyOnLoad(object);
}

TWSDK* TWSDK::Instance()
{
    if (wasDestroyed) return nullptr;
    if (!instance) StartTWSDK();
    return instance.Get();
}

bool TWSDK::InitializationComplete() { return initializationComplete; }

bool TWSDK::HasInstance() { return !wasDestroyed && instance; }

// The mechanisms arrive with the ad stack; until then a request has nothing to reach and changes nothing.
void TWSDK::ShowInterstitial(std::string_view) {}
void TWSDK::ShowRewarded(std::string_view) {}
bool TWSDK::IsRewardedReady(std::string_view, bool) { return false; }
bool TWSDK::IsInterstitialReady(std::string_view) { return false; }
void TWSDK::ShowBanner() {}
void TWSDK::HideBanner() {}

Platform::Event<>& TWSDK::InterstitialCloseEvent() { return AllEvents().interstitialClose; }
Platform::Event<>& TWSDK::InterstitialFailEvent() { return AllEvents().interstitialFail; }
Platform::Event<>& TWSDK::VideoSuccessEvent() { return AllEvents().videoSuccess; }
Platform::Event<>& TWSDK::VideoCancelEvent() { return AllEvents().videoCancel; }
Platform::Event<>& TWSDK::VideoFailEvent() { return AllEvents().videoFail; }

void TWSDK::OnDestroy()
{
    if (instance.Get() == this) wasDestroyed = true;
}

void TWSDK::Reset()
{
    instance.Reset();
    wasDestroyed = false;
    initializationComplete = false;
    EventsSlot() = std::make_unique<Events>();
}

} // namespace Quorvex::Tidewell
