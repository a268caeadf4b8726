// DeviceRegionMechanism and WhitelistMechanism: the SDK's two device questions, each a component of its own child
// object of the SDK object ("DeviceRegionMechanism", "WhitelistMechanism"). The first answers the device's country as
// an ISO 3166-1 alpha-2 code, from the alpha-3 code of the device-information library through a fixed table of 125
// countries ("US" for any code outside it); the second answers whether one of the social network's four apps can be
// launched on the device.
//
//   // given: Platform::GameObject& sdkChild;
//   auto& region = sdkChild.AddComponent<Quorvex::Tidewell::DeviceRegionMechanism>();
//   std::string country = region.GetDeviceLocalization();                  // "DE" on a German device
//   bool facebook = Quorvex::Tidewell::WhitelistMechanism::IsFbInstalled(); // needs the instance set by Initialize
//
// The table keeps two codes of older standards: "SCG" (Serbia and Montenegro) gives "CS" and Tajikistan is keyed
// "TAJ"; neither "SRB" nor "TJK" is in it. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace Quorvex::Tidewell {

class DeviceRegionMechanism final : public Platform::Component {
public:
    static constexpr const char* ObjectName = "DeviceRegionMechanism";

    // The device's country; "US" when the library gives no code, a code outside the table or fails.
    std::string GetDeviceLocalization() const;
    // The alpha-2 code of an alpha-3 code in any letter case; "US" for a code outside the table.
    static std::string ConvertISO3ToISO2(std::string_view iso3);
};

class WhitelistMechanism final : public Platform::Component {
public:
    static constexpr const char* ObjectName = "WhitelistMechanism";
    // The social network's apps, probed in this order.
    static constexpr const char* FacebookPackages[] = {"com.facebook.orca", "com.facebook.mlite", "com.facebook.lite",
                                                       "com.facebook.katana"};

    static inline Platform::Ref<WhitelistMechanism> instance;

    void Initialize() { instance = Platform::Ref<WhitelistMechanism>(this); }
    // True when any of the packages can be launched. False, with an error, while no instance is set.
    static bool IsFbInstalled();
    // Whether the device gives a launch intent for the package; every bridge failure answers false.
    bool HasApp(const std::string& productName) const;
};

} // namespace Quorvex::Tidewell
