// IFacebookService: the social-network service as the rest of the system reaches it
// (Core::GetService<Social::IFacebookService>()): the social network's SDK, started once the player's consent
// situation is known, its app events (held until the SDK is ready and then sent in order), purchases, login, Graph API
// calls, link sharing and invitations, with result objects of the service's own.
//
//   auto social = Core::GetService<Social::IFacebookService>();
//   social->LogLevelEvent(3);                          // queued until the SDK is ready
//   auto token = social->SdkInitialized().Add([] { Use(true); });
//   social->FacebookLogin({"public_profile"}, [](const Social::ILoginResult& result) { Use(result.IsLoggedIn()); });
//
// Before the SDK is ready, app events wait in the queue, purchases are dropped and the social operations are skipped
// (their callback is never called); each such call logs a warning. App events and purchases reach the social network
// only while the player's legal consent for the social network's template is granted; otherwise they are dropped with
// an info line. Callbacks and events run on the main thread; an absent callback is not called. A result's text form
// names its class and fields and never shows a token. Main thread only (adding and removing handlers: any thread).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/services/core_service.h"
#include "platform/event.h"

namespace Platform {
class Texture2D;
}

namespace Mirvalen::Social {

// An app-event parameter: the kinds the social network's dictionary takes.
using FacebookValue = std::variant<std::int32_t, std::int64_t, float, double, std::string, bool>;
// In the order they are sent.
using FacebookParameters = std::vector<std::pair<std::string, FacebookValue>>;

enum class HttpMethod : std::int32_t { Get = 0, Post = 1, Delete = 2 };

// The engine's web form for a Graph API call: named text fields, in order.
struct WebForm {
    std::vector<std::pair<std::string, std::string>> fields;
    void AddField(std::string name, std::string value) { fields.emplace_back(std::move(name), std::move(value)); }
};

// Login permission names.
struct FacebookLoginPermissions {
    static constexpr const char* Email = "email";
    static constexpr const char* GamingProfile = "gaming_profile";
    static constexpr const char* GamingUserPicture = "gaming_user_picture";
    static constexpr const char* PublicProfile = "public_profile";
    static constexpr const char* UserAgeRange = "user_age_range";
    static constexpr const char* UserBirthday = "user_birthday";
    static constexpr const char* UserFriends = "user_friends";
    static constexpr const char* UserGender = "user_gender";
    static constexpr const char* UserHometown = "user_hometown";
    static constexpr const char* UserLink = "user_link";
    static constexpr const char* UserLocation = "user_location";
    static constexpr const char* UserMessengerContact = "user_messenger_contact";
};

class IResult {
public:
    virtual ~IResult() = default;
    virtual const std::string& Error() const = 0;
    virtual bool Cancelled() const = 0;
    virtual const std::map<std::string, std::string>& ResultDictionary() const = 0;
    virtual const std::string& RawResult() const = 0;
    // The class and its fields; token values never appear.
    virtual std::string ToString() const = 0;
};

class ILoginResult : public virtual IResult {
public:
    virtual bool IsLoggedIn() const = 0;
    virtual const std::string& AuthenticationTokenString() const = 0;
    virtual const std::string& UserId() const = 0;
    virtual const std::string& AccessTokenString() const = 0;
    // As the SDK gives it (ISO 8601); empty when none.
    virtual const std::string& ExpirationTime() const = 0;
    virtual const std::vector<std::string>& Permissions() const = 0;
};

class IGraphApiResult : public virtual IResult {
public:
    virtual const std::vector<std::string>& ResultList() const = 0;
    // The image the call returned; null when none.
    virtual std::shared_ptr<const Platform::Texture2D> Texture() const = 0;
};

class IShareResult : public virtual IResult {
public:
    virtual const std::string& PostId() const = 0;
};

class IInviteResult : public virtual IResult {
public:
    virtual const std::string& RequestId() const = 0;
    virtual const std::vector<std::string>& Recipients() const = 0;
};

class IFacebookService : public virtual ICoreService {
public:
    template <typename Result>
    using Callback = std::function<void(const Result&)>;

    // Once per successful start of the SDK, after the queued events were sent.
    virtual Platform::Event<>& SdkInitialized() = 0;
    // A social-network view hides the game / gives it back.
    virtual Platform::Event<>& ViewWillShow() = 0;
    virtual Platform::Event<>& ViewClosed() = 0;

    virtual bool IsSdkInitialized() const = 0;
    virtual bool IsLoggedIn() const = 0;
    // Starts the SDK; nothing while it is ready or starting.
    virtual void InitializeSdk() = 0;

    // With read permissions.
    virtual void FacebookLogin(const std::vector<std::string>& permissions, Callback<ILoginResult> callback) = 0;
    virtual void FacebookLogin(const std::vector<std::string>& permissions, bool readPermission,
                               Callback<ILoginResult> callback) = 0;
    virtual void FacebookLogout() = 0;

    virtual void LogEvent(const std::string& eventName) = 0;
    virtual void LogEvent(const std::string& eventName, std::optional<float> valueToSum,
                          const FacebookParameters& parameters) = 0;
    virtual void LogPurchase(float amount, const std::string& currency) = 0;
    virtual void LogPurchase(float amount, const std::string& currency, const FacebookParameters& parameters) = 0;
    virtual void LogLevelEvent(std::int32_t level) = 0;
    virtual void LogCompletedTutorial(const std::string& contentId, bool success) = 0;
    virtual void LogSpentCreditsEvent(const std::string& contentId, const std::string& contentType,
                                      float totalValue) = 0;

    virtual void GraphApiCall(const std::string& query, HttpMethod method, Callback<IGraphApiResult> callback) = 0;
    virtual void GraphApiCall(const std::string& query, HttpMethod method, const WebForm& form,
                              Callback<IGraphApiResult> callback) = 0;
    virtual void GraphApiCall(const std::string& query, HttpMethod method,
                              const std::map<std::string, std::string>& formData,
                              Callback<IGraphApiResult> callback) = 0;

    virtual void ShareLink(const std::string& link, Callback<IShareResult> callback) = 0;
    virtual void Invite(const std::string& message, Callback<IInviteResult> callback) = 0;
};

} // namespace Mirvalen::Social
