/*
 * Turns each SDK entry point into a recorded call, and queues callbacks on the bridge for a start
 * or a simulated purchase validation. initSDK leaves the callback object in `target`, which both
 * of those read, so either one before initSDK or after Reset delivers nothing. Methods that also
 * use the settings or `target` record first and lock afterwards, so a call that throws leaves that
 * state as it was.
 */
#include "platform/vendors/attribution_platform.h"

namespace Platform::Vendors {

AttributionPlatform& AttributionPlatform::getInstance()
{
    static AttributionPlatform platform;
    return platform;
}

void AttributionPlatform::initSDK(const std::string& devKey, const std::string& appId,
                                  std::shared_ptr<IAttributionCallbacks> callbacks)
{
    // The key's text stays out of the record, which shows only whether one was given.
    Call("initSDK", {devKey.empty() ? "no dev key" : "dev key", appId, callbacks ? "callback object" : "null"});
    std::lock_guard lock(mutex);
    target = std::move(callbacks);
}

void AttributionPlatform::startSDK()
{
    Call("startSDK");
    std::lock_guard lock(mutex);
    if (!target) return;
    // Conversion data wins over an error when both are set. The optional itself is tested, so an
    // empty string still counts as a success, while no data and an empty error queue nothing.
    if (settings.conversionData) {
        // The callback owns copies of the pointer and the data, so a later Configure or Reset
        // neither changes nor invalidates an answer already queued.
        Bridge().Deliver(settings.conversionDelivery,
                         [callbacks = target, data = *settings.conversionData] { callbacks->onConversionDataSuccess(data); });
    } else if (!settings.conversionError.empty()) {
        Bridge().Deliver(settings.conversionDelivery,
                         [callbacks = target, error = settings.conversionError] { callbacks->onConversionDataFail(error); });
    }
}

void AttributionPlatform::setCustomerUserId(const std::string& id) { Call("setCustomerUserId", {id}); }
void AttributionPlatform::anonymizeUser(bool shouldAnonymize) { Call("anonymizeUser", {Text(shouldAnonymize)}); }

void AttributionPlatform::setAdditionalData(const std::vector<std::pair<std::string, std::string>>& data)
{
    std::vector<std::string> arguments;
    for (const auto& [key, value] : data) arguments.push_back(key + "=" + value);
    Call("setAdditionalData", std::move(arguments));
}

bool AttributionPlatform::isClassLoadable(const std::string& className)
{
    Call("isClassLoadable", {className});
    std::lock_guard lock(mutex);
    // A single class name can ever be loadable here; any other gives false whatever the settings
    // say.
    return className == BillingListenerClass && settings.billingLibraryPresent;
}

void AttributionPlatform::connectorInit(const std::string& store) { Call("connectorInit", {store}); }
void AttributionPlatform::setIsSandbox(bool sandbox) { Call("setIsSandbox", {Text(sandbox)}); }
void AttributionPlatform::setAutoLogPurchaseRevenue(const std::vector<std::string>& kinds)
{
    Call("setAutoLogPurchaseRevenue", kinds);
}
void AttributionPlatform::setPurchaseRevenueValidationListeners(bool enabled)
{
    Call("setPurchaseRevenueValidationListeners", {Text(enabled)});
}
void AttributionPlatform::build() { Call("build"); }
void AttributionPlatform::startObservingTransactions() { Call("startObservingTransactions"); }
void AttributionPlatform::adRevenueStart() { Call("adRevenueStart"); }

std::string AttributionPlatform::getAppsFlyerId()
{
    Call("getAppsFlyerId");
    std::lock_guard lock(mutex);
    return settings.appsFlyerId;
}

void AttributionPlatform::sendEvent(const std::string& eventName) { Call("sendEvent", {eventName}); }

void AttributionPlatform::logAdRevenue(const std::string& monetizationNetwork, const std::string& mediationNetwork,
                                       double revenue, const std::string& currency,
                                       const std::vector<std::pair<std::string, std::string>>& additional)
{
    // Four fixed arguments come first, so the additional pair at index i is recorded at index 4 +
    // i.
    std::vector<std::string> arguments{monetizationNetwork, mediationNetwork, ArgumentText(revenue), currency};
    for (const auto& [key, value] : additional) arguments.push_back(key + "=" + value);
    Call("logAdRevenue", std::move(arguments));
}

void AttributionPlatform::Configure(AttributionSettings value)
{
    std::lock_guard lock(mutex);
    settings = std::move(value);
}

AttributionSettings AttributionPlatform::Settings() const
{
    std::lock_guard lock(mutex);
    return settings;
}

void AttributionPlatform::SimulatePurchaseValidation(std::string validationInfo)
{
    std::lock_guard lock(mutex);
    if (!target) return;
    // The default delivery is used here; conversionDelivery applies to the answer of a start only.
    Bridge().Deliver({}, [callbacks = target, info = std::move(validationInfo)] {
        callbacks->didReceivePurchaseRevenueValidationInfo(info);
    });
}

void AttributionPlatform::Reset()
{
    RecordingVendor::Reset();
    std::lock_guard lock(mutex);
    // Dropping `target` as well keeps a later start silent until initSDK supplies a new object.
    settings = {};
    target.reset();
}

} // namespace Platform::Vendors
