/*
 * Turns each reported ad impression into threshold events and a queued JSON record, and uploads
 * the queue to the revenue server. TrackImpression first moves the running total and the three
 * floor positions, then stamps the record with common fields, appends it to the queue, stores the
 * queue and wakes the upload routine. That routine works on the front record alone and removes it
 * only after a code 200, while new records join at the back. Remote configuration supplies the
 * switches and source lists that gate the outgoing events. Initialize has to restore the stored
 * total before the floors and the queue before the upload starts.
 */
#include "sdk/ads/ad_impression_tracker.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <utility>

#include "core/json/json.h"
#include "core/logging/log.h"
#include "core/number_format.h"
#include "core/services/core.h"
#include "core/services/facebook_service_interface.h"
#include "core/services/firebase_service_interface.h"
#include "core/services/remote_config_service_interface.h"
#include "core/utility/number_parse.h"
#include "core/web/json_payload.h"
#include "core/web/web_request.h"
#include "platform/settings/stored_settings.h"
#include "sdk/ads/internal/invariant_text.h"
#include "platform/vendors/attribution_platform.h"
#include "sdk/services/complete_json.h"
#include "sdk/twsdk.h"

namespace Quorvex::Tidewell {

namespace {

using Mirvalen::Log;
using Mirvalen::PropertyTree;
using Mirvalen::Serialization::Json::JsonObjectType;
using Mirvalen::Serialization::Json::JsonProperty;
namespace Json = Mirvalen::Serialization::Json;

// A function-local static is built on first use, so the address can be read or replaced before any
// tracker exists.
std::string& ServerAddressSetting()
{
    static std::string address = AdImpressionTracker::DefaultServerAddress;
    return address;
}

std::shared_ptr<Mirvalen::Firebase::IFirebaseRemoteConfigService> RemoteConfig()
{
    return Mirvalen::Core::GetService<Mirvalen::Firebase::IFirebaseRemoteConfigService>();
}

AdImpressionTracker::UnixClock& UnixClockSetting()
{
    static AdImpressionTracker::UnixClock clock;
    return clock;
}

// Uses the clock set through SetUnixClock when there is one, otherwise the system clock cut down
// to whole seconds. Both the event and the request timestamps come from here, so one replaced
// clock moves them together.
std::string UnixSeconds()
{
    if (const auto& clock = UnixClockSetting()) return std::to_string(clock());
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

using Internal::UpperInvariant;

// Whether the loaded remote values hold `key` with a value that reads "TRUE" in upper case.
bool RemoteSwitch(const char* key)
{
    // A missing service counts as "off", as does a missing key. "true" and "True" pass, while "1"
    // or "yes" do not.
    const auto remote = RemoteConfig();
    if (!remote) return false;
    const auto& values = remote->RemoteConfig();
    const auto found = values.find(key);
    return found != values.end() && UpperInvariant(found->second) == "TRUE";
}

// Text of nothing but white space gives an empty string. Otherwise a last non-blank character must
// exist, so the second search cannot fail: "  ab " has first 2 and last 3, a length of 2.
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n\v\f") - first + 1);
}

// Rebuilds one source list, black or white, from a comma-separated remote value. It clears the
// list first, so a key that has gone from the remote values leaves it empty instead of keeping old
// names. "a,,b, c" gives a, b and c: the empty piece between two commas is skipped and blanks
// around a name are trimmed.
void ReadWhitelist(const Mirvalen::Firebase::RemoteConfigValues& values, const char* key, std::set<std::string>& list)
{
    list.clear();
    const auto found = values.find(key);
    if (found == values.end()) return;
    std::size_t start = 0;
    const std::string& text = found->second;
    while (start <= text.size()) {
        // Without a further comma the piece runs to the end of the text; start then becomes size +
        // 1, which ends the loop.
        const auto comma = std::min(text.find(',', start), text.size());
        if (comma > start) list.insert(Trim(text.substr(start, comma - start)));
        start = comma + 1;
    }
}

// The blacklist wins over the whitelist, and an empty whitelist admits every source not
// blacklisted. With whitelist {a, b} and blacklist {b}, a passes while b and c fail; with both
// empty, all three pass.
bool IsWhitelisted(const std::string& source, const std::set<std::string>& whitelist,
                   const std::set<std::string>& blacklist)
{
    if (blacklist.contains(source)) return false;
    return whitelist.empty() || whitelist.contains(source);
}

// "0.1" -> "0_1"
std::string FloorText(double floor)
{
    std::string text = Mirvalen::Utility::ToInvariantString(floor);
    for (char& c : text) {
        if (c == '.') c = '_';
    }
    return text;
}

// Overwrites the first entry of that name where it stands, or appends a new one. Fields added by
// the tracker thus replace the caller's values of the same name instead of appearing twice in the
// record.
void Put(AdImpressionTracker::ImpressionDictionary& record, const std::string& key, std::string value)
{
    for (auto& [name, held] : record) {
        if (name == key) {
            held = std::move(value);
            return;
        }
    }
    record.emplace_back(key, std::move(value));
}

// Maps the value's run-time type to the matching JSON type, so numbers and flags go out unquoted
// and an unset value becomes null.
std::shared_ptr<JsonProperty> Leaf(const Platform::Vendors::ImpressionValue& value)
{
    struct Visit {
        std::shared_ptr<JsonProperty> operator()(std::monostate) const
        {
            return std::make_shared<JsonProperty>("null", JsonObjectType::Null);
        }
        std::shared_ptr<JsonProperty> operator()(bool flag) const
        {
            return std::make_shared<JsonProperty>(flag ? "true" : "false", JsonObjectType::Boolean);
        }
        std::shared_ptr<JsonProperty> operator()(std::int64_t number) const
        {
            return std::make_shared<JsonProperty>(std::to_string(number), JsonObjectType::Number);
        }
        std::shared_ptr<JsonProperty> operator()(double number) const
        {
            // JSON has no notation for NaN or infinity; writing either as a number would make the
            // record, and the stored array around it, unreadable.
            if (!std::isfinite(number)) return std::make_shared<JsonProperty>("null", JsonObjectType::Null);
            return std::make_shared<JsonProperty>(Mirvalen::Utility::ToInvariantString(number), JsonObjectType::Number);
        }
        std::shared_ptr<JsonProperty> operator()(const std::string& text) const
        {
            return std::make_shared<JsonProperty>(text, JsonObjectType::String);
        }
    };
    return std::visit(Visit{}, value);
}

std::string RecordText(const AdImpressionTracker::ImpressionDictionary& record)
{
    PropertyTree tree;
    for (const auto& [key, value] : record) tree.AddProperty(key, Leaf(value));
    return Json::GetJsonFromPropertyTree(tree);
}

// The record with its "request_timestamp" set to now, and the mediation it names.
std::string Stamped(const std::string& record, std::string& adMediation)
{
    const auto tree = Json::GetPropertyTreeFromJson(record);
    // A retried record already carries the stamp from its last attempt, so the value is replaced
    // and the property is added only on the first one.
    const auto stamp = tree->GetProperty("request_timestamp");
    if (stamp) {
        stamp->SetValue(UnixSeconds());
    } else {
        tree->AddProperty("request_timestamp", std::make_shared<JsonProperty>(UnixSeconds(), JsonObjectType::String));
    }
    const auto mediation = tree->GetProperty("ad_mediation");
    adMediation = mediation ? mediation->Value() : std::string();
    return Json::GetJsonFromPropertyTree(*tree);
}

// Links the response callback to the waiting routine. The callback holds its own share, so an
// answer that arrives after the routine was stopped still has somewhere to write.
struct Exchange {
    bool done = false;
    Mirvalen::Web::WebResponse response;
};

} // namespace

const std::string& AdImpressionTracker::ServerAddress() { return ServerAddressSetting(); }
// Takes effect with the next upload attempt, since the URL is built anew for each one. Give the
// address without a closing slash, because the paths appended to it begin with one.
void AdImpressionTracker::SetServerAddress(std::string address) { ServerAddressSetting() = std::move(address); }
void AdImpressionTracker::SetUnixClock(UnixClock clock) { UnixClockSetting() = std::move(clock); }

std::string AdImpressionTracker::MoPubServerApi() { return ServerAddress() + "/send-data/"; }
std::string AdImpressionTracker::IronSourceServerApi() { return ServerAddress() + "/send-data/ironsource/"; }

// Call once per tracker, as each call adds another pair of core subscriptions. The remote binding
// is made at once if the core is already up, and again whenever it reports a successful
// initialisation; it is dropped before the core shuts down.
void AdImpressionTracker::Initialize()
{
    if (Mirvalen::Core::IsInitialized()) BindFirebaseRemoteConfigEvents();
    run->core.emplace_back(Mirvalen::Core::InitializationSucceeded(), [this] { BindFirebaseRemoteConfigEvents(); });
    run->core.emplace_back(Mirvalen::Core::WillDeinitialize(), [this] { run->remoteLoaded.Reset(); });
    GetLifetimeRevenue();
    CalculateActualFloors();
    DeserializeImpressions();
    StartSending();
}

// Leaves the total at 0 when the setting is missing, is not a number, or is not finite. A NaN let
// in here would make every later floor comparison false.
void AdImpressionTracker::GetLifetimeRevenue()
{
    lifetimeRevenue = 0.0;
    const auto settings = Platform::StoredSettings::Current();
    if (!settings->HasKey(LifetimeRevenueKey)) return;
    const auto stored = Mirvalen::Utility::ParseNumber<double>(settings->GetString(LifetimeRevenueKey),
                                                               Mirvalen::Utility::NumberStyles::Any);
    if (stored && std::isfinite(*stored)) lifetimeRevenue = *stored;
}

// Finds the highest floor the restored total has already reached in each list, without sending
// anything, so floors passed in earlier sessions are not reported again. A total of 0.35 gives
// index 3 (0.3) in revenueFloors and index 1 (0.3) in revenueAppsFlyerFloors. The lists must be
// ascending and start at 0, since the scan stops at the first floor above the total and index 0
// means nothing passed yet.
void AdImpressionTracker::CalculateActualFloors()
{
    const auto passed = [this](const std::vector<double>& floors) {
        int index = 0;
        for (int i = 0; i < static_cast<int>(floors.size()) && floors[i] <= lifetimeRevenue; ++i) index = i;
        return index;
    };
    actualFbFloor = passed(fbImpressionFloors);
    actualFloor = passed(revenueFloors);
    actualAppsFlyerFloor = passed(revenueAppsFlyerFloors);
}

// Restores the queue as one text per record, the form the upload routine works on. A stored value
// that is not an array gives an empty queue.
void AdImpressionTracker::DeserializeImpressions()
{
    impressionList.clear();
    const auto settings = Platform::StoredSettings::Current();
    if (!settings->HasKey(ImpressionListKey)) return;
    const std::string stored = settings->GetString(ImpressionListKey);
    try {
        // The reader keeps what it completed of a cut-off text; a cut-off queue is a corrupt one.
        if (!Mirvalen::IsCompleteJsonDocument(stored)) throw std::runtime_error("the stored text is incomplete");
        const auto tree = Json::GetPropertyTreeFromJson(stored);
        if (!tree->HasSequentialLayout()) return;
        for (const auto& entry : tree->PropertyTrees()) {
            if (entry.value && !entry.value->HasSequentialLayout()) {
                impressionList.push_back(Json::GetJsonFromPropertyTree(*entry.value));
            }
        }
    } catch (const std::exception& error) {
        // A throw halfway through would leave the first records loaded; clearing makes the restore
        // all or nothing.
        impressionList.clear();
        Log::Error(std::string("AdImpressionTracker :: DeserializeImpressions :: Can't Deserialize impression list :: ") +
                   error.what());
    }
}

// Joins the records with commas, without parsing them, because each is already a JSON object. It
// only changes the setting; TrackImpression asks for the save itself.
void AdImpressionTracker::SerializeImpressions()
{
    const auto settings = Platform::StoredSettings::Current();
    if (impressionList.empty()) {
        settings->DeleteKey(ImpressionListKey);
        run->serializedQueue = {};
        return;
    }
    // Two brackets plus one separator per record, which is one more than needed: records of 10 and
    // 20 characters reserve 34 for a text of 33.
    std::size_t length = 2;
    for (const auto& record : impressionList) length += record.size() + 1;
    // Kept between rewrites: a queue of thousands is megabytes, and a fresh buffer each time faults in every page.
    std::string& text = run->serializedQueue;
    text.clear();
    text.reserve(length);
    text.push_back('[');
    for (std::size_t i = 0; i < impressionList.size(); ++i) {
        if (i > 0) text.push_back(',');
        text += impressionList[i];
    }
    text.push_back(']');
    settings->SetString(ImpressionListKey, text);
}

// Keeps to a single upload routine. Two at once would both send the same front record, and the
// second would then erase one it had not sent.
void AdImpressionTracker::StartSending()
{
    if (!impressionSending) StartRoutine(SendingImpressionData());
}

// Uploads from the front until the queue is empty, including records added while it waits. A
// record leaves the queue only after its answer, so one whose routine was stopped in between is
// sent again later and may reach the server twice.
Platform::Routine AdImpressionTracker::SendingImpressionData()
{
    impressionSending = true;
    while (!impressionList.empty()) {
        std::string mediation;
        impressionList.front() = Stamped(impressionList.front(), mediation);
        // A copy, because the queue can grow during the wait and move its strings. The front
        // record itself stays in place, as new ones are added at the back.
        const std::string body = impressionList.front();
        // Anything other than "MoPub", a record without a mediation included, goes to the
        // ironSource path.
        const std::string url = (mediation == "MoPub" ? MoPubServerApi() : IronSourceServerApi()) + ServerVersion;
        auto exchange = std::make_shared<Exchange>();
        // The routine's frame keeps the exchange; the wait's predicate only looks at it.
        const Exchange* pending = exchange.get();
        auto request = Mirvalen::Web::WebRequest::Create(
            url, std::make_shared<Mirvalen::Serialization::Json::JsonPayload>(body));
        // The callback then runs on the thread that polls the predicate, so a plain bool is enough
        // for done.
        request->SetDispatchEventsInMainThread(true);
        request->Send([exchange](const Mirvalen::Web::WebResponse& response) {
            exchange->response = response;
            exchange->done = true;
        });
        co_await Platform::WaitUntil{[pending] { return pending->done; }};
        const auto& response = exchange->response;
        if (response.code != 200 || !response.success) {
            // The count is a member, so the growing delay carries over when the routine is stopped
            // and started again. Any code 200 with success sets it back to 0.
            failCount += 1.0f;
            Log::Warning(std::string("AdImpressionTracker :: SendingImpressionData :: upload failed :: ") +
                         (response.message.empty() ? std::to_string(response.code) : response.message));
            // Real time: a game paused through its time scale still uploads.
            co_await Platform::WaitForSecondsRealtime{failCount * failCount * failCount};
            continue;
        }
        failCount = 0.0f;
        // The reply is examined only for the log. Whether it reads "ok", names an error or cannot
        // be parsed, control goes on to the removal below, so a record the server rejects does not
        // hold up those behind it.
        try {
            const std::string text = response.Text().value_or("");
            if (!Mirvalen::IsCompleteJsonDocument(text)) throw std::runtime_error("not a complete JSON document");
            const auto reply = Json::GetPropertyTreeFromJson(text);
            const auto status = reply->HasSequentialLayout() ? nullptr : reply->GetProperty("status");
            if (!status) throw std::runtime_error("no \"status\" in the answer");
            if (status->Value() != "ok") {
                const auto message = reply->GetProperty("message");
                Log::Error(std::string("AdImpressionTracker :: SendingImpressionData :: Server Error :: ") +
                           (message ? message->Value() : std::string()));
            } else {
                Log::Info("AdImpressionTracker :: SendingImpressionData :: OK");
            }
        } catch (const std::exception& error) {
            Log::Error(std::string("AdImpressionTracker :: SendingImpressionData :: Can't Deserialize server response :: ") +
                       error.what());
        }
        impressionList.erase(impressionList.begin());
        SerializeImpressions();
    }
    impressionSending = false;
}

// Reads the values now if they have already been loaded, since that event may have passed, and
// subscribes for later loads.
void AdImpressionTracker::BindFirebaseRemoteConfigEvents()
{
    const auto remote = RemoteConfig();
    if (!remote) return;
    if (remote->IsRemoteConfigLoaded()) GetConfiguration();
    run->remoteLoaded = Platform::ScopedSubscription(remote->RemoteConfigLoadingSucceeded(),
                                                     [this](const Mirvalen::Firebase::RemoteConfigValues&) {
                                                         GetConfiguration();
                                                     });
}

void AdImpressionTracker::GetConfiguration()
{
    const auto remote = RemoteConfig();
    if (!remote) return;
    const auto& values = remote->RemoteConfig();
    ReadWhitelist(values, "FB_REVENUE_WHITELIST", facebookWhitelist);
    ReadWhitelist(values, "FB_REVENUE_BLACKLIST", facebookBlacklist);
    ReadWhitelist(values, "AF_REVENUE_WHITELIST", appsFlyerWhitelist);
    ReadWhitelist(values, "AF_REVENUE_BLACKLIST", appsFlyerBlacklist);
}

// The ad source comes from a stored setting and falls back to "unknown", which is checked against
// the lists like any other name.
bool AdImpressionTracker::IsFbWhitelisted()
{
    const std::string source = Platform::StoredSettings::Current()->GetString("TWSDK_ad_source", "unknown");
    const bool allowed = IsWhitelisted(source, facebookWhitelist, facebookBlacklist);
    Log::InfoFormat("AdImpressionTracker :: IsFbWhitelisted :: source=>{0} :: isWhitelisted=>{1}", source, allowed);
    return allowed;
}

bool AdImpressionTracker::IsAfWhitelisted()
{
    const std::string source = Platform::StoredSettings::Current()->GetString("TWSDK_ad_source", "unknown");
    const bool allowed = IsWhitelisted(source, appsFlyerWhitelist, appsFlyerBlacklist);
    Log::InfoFormat("AdImpressionTracker :: IsAfWhitelisted :: source=>{0} :: isWhitelisted=>{1}", source, allowed);
    return allowed;
}

// The total must grow before TrackImpressionInFacebook compares it with its floors, and the fields
// must be added before the record is turned into text. An impression without revenue leaves the
// total as it is but is still queued and uploaded.
void AdImpressionTracker::TrackImpression(ImpressionDictionary impressionDict, const std::string& adMediation,
                                          std::optional<double> revenue)
{
    SentAdImpressionEventToFacebook(revenue);
    IncreaseLifetimeRevenue(revenue);
    TrackImpressionInFacebook();
    AddFieldsToImpressionData(impressionDict, adMediation);
    impressionList.push_back(RecordText(impressionDict));
    if (impressionList.size() > QueueWarningLength && !run->queueWarned) {
        run->queueWarned = true;
        Log::Warning("AdImpressionTracker :: TrackImpression :: more than " + std::to_string(QueueWarningLength) +
                     " impressions wait for upload");
    }
    SerializeImpressions();
    // The whole queue is rewritten per impression; with thousands waiting its write takes longer than a frame, so it
    // goes to the store's writer thread. The application's synchronous save on pause and quit writes whatever that
    // thread has not written yet.
    Platform::StoredSettings::Current()->SaveInBackground();
    StartSending();
}

// Sends one event per impression, whatever the floors, provided the remote values are loaded, the
// switch is on and the SDK is ready. Without revenue the event goes out with no value. The
// narrowing to float affects this event only; the total stays a double.
void AdImpressionTracker::SentAdImpressionEventToFacebook(std::optional<double> revenue)
{
    const auto remote = RemoteConfig();
    if (!remote || !remote->IsRemoteConfigLoaded() || !RemoteSwitch("FB_TRACKING_AD_IMPRESSION")) return;
    const auto social = Mirvalen::Core::GetService<Mirvalen::Social::IFacebookService>();
    if (!social || !social->IsSdkInitialized()) return;
    const std::optional<float> value = revenue ? std::optional<float>(static_cast<float>(*revenue)) : std::nullopt;
    Log::Info("AdImpressionTracker :: SentAdImpressionEventToFacebook :: AdImpression with revenue = " +
              (value ? Mirvalen::Utility::ToInvariantString(*value) : std::string()));
    social->LogEvent("AdImpression", value, {{"fb_currency", std::string("USD")}});
}

void AdImpressionTracker::IncreaseLifetimeRevenue(std::optional<double> revenue)
{
    if (revenue) lifetimeRevenue += *revenue;
    const auto analytics = Mirvalen::Core::GetService<Mirvalen::Firebase::IFirebaseService>();
    for (int index = actualFloor + 1;
         index < static_cast<int>(revenueFloors.size()) && lifetimeRevenue > revenueFloors[index]; ++index) {
        actualFloor = index;
        if (analytics) analytics->LogEventOnce("ad_revenue_over_" + FloorText(revenueFloors[index]));
    }
    for (int index = actualAppsFlyerFloor + 1;
         index < static_cast<int>(revenueAppsFlyerFloors.size()) && lifetimeRevenue > revenueAppsFlyerFloors[index];
         ++index) {
        // The position moves before the switch and the source are checked, so a floor crossed
        // while either forbids the event is not reported later.
        actualAppsFlyerFloor = index;
        if (RemoteSwitch("AF_TRACKING_IMPRESSION") && IsAfWhitelisted()) {
            // An exception leaving this loop would skip storing the total and keep TrackImpression
            // from queueing the record.
            try {
                Platform::Vendors::AttributionPlatform::getInstance().sendEvent(
                    "ad_revenue_over_" + FloorText(revenueAppsFlyerFloors[index]));
            } catch (const std::exception& error) {
                Log::Error(std::string("AdImpressionTracker :: IncreaseLifetimeRevenue :: ") + error.what());
            }
        }
    }
    Platform::StoredSettings::Current()->SetString(LifetimeRevenueKey, Mirvalen::Utility::ToInvariantString(lifetimeRevenue));
}

// Until the remote values are loaded the position stays put, so floors crossed before then are
// caught up, one after another, by the first impression that follows the load.
void AdImpressionTracker::TrackImpressionInFacebook()
{
    const auto remote = RemoteConfig();
    if (!remote || !remote->IsRemoteConfigLoaded()) return;
    for (int index = actualFbFloor + 1;
         index < static_cast<int>(fbImpressionFloors.size()) && lifetimeRevenue >= fbImpressionFloors[index]; ++index) {
        // Must be set before the call, which reads the floor to report from this field.
        actualFbFloor = index;
        SentImpressionToFacebook();
    }
}

// Reports the floor at actualFbFloor in two independent ways: a named event gated by the source
// lists, and a purchase gated by a remote switch. With two fixed decimals, floor 0.5 becomes
// "ad_revenue_0_50_usd" and 10 becomes "ad_revenue_10_00_usd".
void AdImpressionTracker::SentImpressionToFacebook()
{
    const std::string floor = Mirvalen::Utility::FormatNumber(fbImpressionFloors[actualFbFloor], "0.00");
    const auto dot = floor.find('.');
    const auto social = Mirvalen::Core::GetService<Mirvalen::Social::IFacebookService>();
    if (IsFbWhitelisted() && social) {
        social->LogEvent("ad_revenue_" + floor.substr(0, dot) + "_" + floor.substr(dot + 1) + "_usd");
    }
    // Index 10 is the floor 1, so purchases stop there and the floors from 1.5 up send none. The
    // amount is a fixed 0.1 per floor, not the revenue earned.
    if (actualFbFloor < MaxFbEventFloor && RemoteSwitch("FB_TRACKING_IMPRESSION") && social &&
        social->IsSdkInitialized()) {
        social->LogPurchase(0.1f, "USD");
        Log::Info("AdImpressionTracker :: SentImpressionToFacebook :: Log :: Purchase 0.1$");
    }
}

// If the attribution SDK throws, the record goes out with an empty install id rather than being
// lost. "event_timestamp" is fixed here, when the impression is tracked, whereas
// "request_timestamp" is renewed at each upload attempt.
void AdImpressionTracker::AddFieldsToImpressionData(ImpressionDictionary& impressionDict, const std::string& adMediation)
{
    std::string installId;
    try {
        installId = Platform::Vendors::AttributionPlatform::getInstance().getAppsFlyerId();
    } catch (const std::exception& error) {
        Log::Error(std::string("AdImpressionTracker :: AddFieldsToImpressionData :: ") + error.what());
    }
    Put(impressionDict, "ad_mediation", adMediation);
    Put(impressionDict, "app_id", TWSDK::GetLocalParameter("appId"));
    Put(impressionDict, "appsflyer_id", std::move(installId));
    Put(impressionDict, "server_version", ServerVersion);
    Put(impressionDict, "event_timestamp", UnixSeconds());
}

// Before Initialize the queue is empty, so enabling a newly created component starts nothing.
void AdImpressionTracker::OnEnable()
{
    if (!impressionList.empty()) StartSending();
}

// A stopped routine does not reach its own last line, so the flag is cleared here; left set, it
// would make StartSending refuse to start another.
void AdImpressionTracker::OnDisable() { impressionSending = false; }

// The handler captures this tracker, so it must be unsubscribed before the object is gone.
void AdImpressionTracker::OnDestroy() { run->remoteLoaded.Reset(); }

} // namespace Quorvex::Tidewell
