// AttributionPlatform: the simulated attribution SDK (reached through its published plug-in) with its purchase
// connector and ad-revenue module: initialisation with the dev key, the app id and a callback object, the start, the
// customer user id, anonymising, additional data; and the plug-in's callbacks — the install's conversion data after
// a start, and purchase validations — which reach the callback object on the platform's own thread.
//
//   // given: std::shared_ptr<Platform::Vendors::IAttributionCallbacks> adapter;
//   auto& attribution = Platform::Vendors::AttributionPlatform::getInstance();
//   attribution.Configure({.conversionData = R"({"af_status":"Organic"})"});
//   attribution.initSDK("dev-key", "com.example.app", adapter);
//   attribution.startSDK();                 // later: adapter->onConversionDataSuccess(json)
//
// Every call is recorded on Bridge() under its method name (the dev key as "dev key" only); SetFailing makes each
// throw BridgeCallFailed. Safe from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/vendors/recording_vendor.h"

namespace Platform::Vendors {

// The plug-in's callback methods, by their plug-in names; called on the platform's thread.
class IAttributionCallbacks {
public:
    virtual ~IAttributionCallbacks() = default;
    virtual void onConversionDataSuccess(std::string conversionData) = 0;
    virtual void onConversionDataFail(std::string error) = 0;
    virtual void didReceivePurchaseRevenueValidationInfo(std::string validationInfo) = 0;
};

struct AttributionSettings {
    // What a start answers: this conversion JSON; unset: the failure below, or (empty too) no answer at all.
    std::optional<std::string> conversionData{};
    std::string conversionError{};
    Delivery conversionDelivery{};
    // Whether the device has the store's billing library, which the purchase connector needs.
    bool billingLibraryPresent = true;
    // The install's identifier, as the SDK makes it on its first start.
    std::string appsFlyerId = "1766800000000-4216593470810332156";
};

class AttributionPlatform final : public RecordingVendor {
public:
    static constexpr const char* ClassName = "AppsFlyerSDK.AppsFlyer";
    static constexpr const char* BillingListenerClass = "com.android.billingclient.api.BillingClientStateListener";
    static constexpr const char* PluginVersion = "7.7.0-r";

    static AttributionPlatform& getInstance();

    void initSDK(const std::string& devKey, const std::string& appId, std::shared_ptr<IAttributionCallbacks> target);
    void startSDK();
    void setCustomerUserId(const std::string& id);
    void anonymizeUser(bool shouldAnonymize);
    void setAdditionalData(const std::vector<std::pair<std::string, std::string>>& data);
    // The Android class loader's answer for `className`.
    bool isClassLoadable(const std::string& className);
    // The purchase connector.
    void connectorInit(const std::string& store);
    void setIsSandbox(bool sandbox);
    void setAutoLogPurchaseRevenue(const std::vector<std::string>& kinds);
    void setPurchaseRevenueValidationListeners(bool enabled);
    void build();
    void startObservingTransactions();
    // The ad-revenue module.
    void adRevenueStart();
    std::string getAppsFlyerId();
    // An in-app event without values.
    void sendEvent(const std::string& eventName);
    // One impression's revenue as the ad-revenue module reports it; `additional` in the caller's order.
    void logAdRevenue(const std::string& monetizationNetwork, const std::string& mediationNetwork, double revenue,
                      const std::string& currency, const std::vector<std::pair<std::string, std::string>>& additional);

    void Configure(AttributionSettings settings);
    AttributionSettings Settings() const;
    // Tests: the store validated a purchase (the validation callback, on the platform's thread).
    void SimulatePurchaseValidation(std::string validationInfo);
    void Reset();

private:
    AttributionPlatform() : RecordingVendor(ClassName) {}

    AttributionSettings settings;
    std::shared_ptr<IAttributionCallbacks> target;
};

} // namespace Platform::Vendors
