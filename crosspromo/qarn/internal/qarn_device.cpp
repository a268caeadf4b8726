/*
 * Looks up platform services as they stand at each call, turns the advertising-identifier answer
 * into the value a request may carry, derives two-letter locale codes and masks identifiers in
 * JSON meant for the log. Nothing is cached here, so a caller that needs the identifier later has
 * to store what the callback hands it. The service lookups share one template and both locale
 * codes share one splitter, so a change to either reaches all of its users.
 */
#include "crosspromo/qarn/internal/qarn_device.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "core/logging/log.h"
#include "core/services/core.h"
#include "core/services/platform_service_interfaces.h"
#include "core/utility/culture_info.h"
#include "core/utility/thread_utility.h"
#include "crosspromo/qarn/qarn_records.h"
#include "crosspromo/internal/error_text.h"
#include "sdk/services/identifier_mask.h"

namespace Mirvalen::CrossPromo::Qarn::Internal {

namespace {

// A registered service that is not initialized counts as absent, so callers need only a null
// check.
template <typename Service>
std::shared_ptr<Service> Running()
{
    auto service = Core::GetService<Service>();
    return service && service->IsInitialized() ? service : nullptr;
}

// For "en-US" the separator is at 2, giving "en" and "US"; for plain "en" the region comes out
// empty and ends as "IV".
std::string CasedPart(bool language, bool upper)
{
    const std::string name = Utility::CultureInfo::CurrentCulture().Name();
    const std::size_t dash = name.find_first_of("-_");
    // Without a separator substr(0, npos) keeps the whole name, but the region needs its own test:
    // npos + 1 wraps to 0 and would return the language.
    std::string part = language ? name.substr(0, dash) : (dash == std::string::npos ? "" : name.substr(dash + 1));
    if (!language) part = part.substr(0, part.find_first_of("-_"));
    // Also catches the empty name and three-letter languages, so the result is two characters long
    // in every case.
    if (part.size() != 2) part = "iv";
    // The unsigned char parameter matters: toupper and tolower are undefined for negative char
    // values.
    std::transform(part.begin(), part.end(), part.begin(), [upper](unsigned char c) {
        return static_cast<char>(upper ? std::toupper(c) : std::tolower(c));
    });
    return part;
}

} // namespace

std::shared_ptr<Consent::IConsentService> RunningConsentService() { return Running<Consent::IConsentService>(); }

std::shared_ptr<Advertisements::IAdvertisingIdService> RunningAdvertisingIdService()
{
    return Running<Advertisements::IAdvertisingIdService>();
}

std::string StoreApplicationIdentifier()
{
    const auto metadata = Running<Application::IApplicationMetadataService>();
    return metadata ? metadata->StoreApplicationIdentifier() : std::string();
}

void FetchAdvertisingIdentifier(bool warnWithoutService, bool requireGrantedAnswer,
                                std::function<void(std::optional<std::string>)> done)
{
    const auto service = RunningAdvertisingIdService();
    if (!service) {
        if (warnWithoutService) {
            Log::Warning("[qarn] Advertisements service is not available in the project, and the advertising "
                         "identifier can't be fetched");
        }
        // This answer comes before the function returns, so `done` must be ready to run inside the
        // call.
        done(std::string(DefaultIdfa));
        return;
    }
    service->GetAdvertisingIdInfoAsync().Then(
        [requireGrantedAnswer, done](const Task<std::shared_ptr<const Advertisements::AdvertisingIdInfo>>& task) {
            // Tasks complete on the main thread; the hop keeps that true whoever completes this one.
            Utility::ThreadUtility::ExecuteOnMainThread([task, requireGrantedAnswer, done] {
                // IsFaulted is tested first, so Result() is read only from a task that did not
                // fault.
                if (task.IsFaulted() || !task.Result()) {
                    const std::string message =
                        task.IsFaulted() ? CrossPromo::Internal::ErrorText(task.Exception()) : "no answer";
                    Log::Error("[qarn] Error fetching Advertising Identifier. " + message);
                    // An empty optional, unlike the zero identifier, lets the caller keep the
                    // identifier it already holds.
                    done(std::nullopt);
                    return;
                }
                const auto& info = *task.Result();
                if (!info.IsSupported) {
                    Log::Info("[qarn] This platform does not support advertising identifier.");
                    done(std::string(DefaultIdfa));
                } else if (!info.ErrorMessage.empty()) {
                    Log::Error("[qarn] There was an error fetching advertising identifier " + info.ErrorMessage);
                    done(std::string(DefaultIdfa));
                } else if (requireGrantedAnswer && info.ConsentStatus != Consent::ConsentStatus::Granted) {
                    // Without a consent service the device's own answer (limited ad tracking) decides.
                    done(std::string(DefaultIdfa));
                } else {
                    done(info.Id);
                }
            });
        });
}

std::string DeviceLanguageCode() { return CasedPart(true, false); }
std::string DeviceRegionCode() { return CasedPart(false, true); }

std::string MaskIdentifiers(std::string body)
{
    // The opening quote belongs to each key, so the search for idfa does not match inside
    // tracking_idfa.
    for (const std::string key : {"\"idfa\":\"", "\"tracking_idfa\":\""}) {
        for (std::size_t at = body.find(key); at != std::string::npos; at = body.find(key, at + 1)) {
            const std::size_t start = at + key.size();
            // A backslash is skipped together with the character after it, so an escaped quote
            // does not end the value.
            std::size_t end = start;
            while (end < body.size() && body[end] != '"') end += body[end] == '\\' ? 2 : 1;
            // A backslash as the very last character moves `end` one past the size; this pulls it
            // back.
            end = std::min(end, body.size());
            // The zero identifier tells the reader no identifier went out; every other value is masked.
            if (body.compare(start, end - start, DefaultIdfa) != 0) {
                body.replace(start, end - start, Advertisements::MaskIdentifier(body.substr(start, end - start)));
            }
        }
    }
    return body;
}

} // namespace Mirvalen::CrossPromo::Qarn::Internal
