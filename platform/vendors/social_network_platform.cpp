/*
 * Simulates a social network SDK as a singleton that logs each SDK action as text and answers
 * through callbacks on the bridge. An action goes through Call first, so in failing mode it throws
 * before any state changes or any answer is scheduled. Login, Graph, share and request calls share
 * one answer path, which can also mark the user as logged in. The mutex inherited from the base
 * guards settings, flags and the hide callback, and is released before user callbacks run.
 */
#include "platform/vendors/social_network_platform.h"

#include <type_traits>

namespace Platform::Vendors {

namespace {

// Turns a parameter value into log text according to the type the variant holds. Strings pass
// unchanged, bools become words, and the "f" suffix tells a float from a double in the log.
std::string ValueText(const SocialNetworkValue& value)
{
    return std::visit(
        [](const auto& item) -> std::string {
            using T = std::decay_t<decltype(item)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return item;
            } else if constexpr (std::is_same_v<T, bool>) {
                return item ? "true" : "false";
            } else if constexpr (std::is_same_v<T, float>) {
                return ArgumentText(item) + "f";
            } else {
                return ArgumentText(item);
            }
        },
        value);
}

std::vector<std::string> WithParameters(std::vector<std::string> arguments, const SocialNetworkParameters& parameters)
{
    // Parameters follow the fixed arguments in the caller's order, and a repeated key is logged
    // each time it occurs. A bool true under "fb_success" becomes "fb_success=true".
    for (const auto& [key, value] : parameters) arguments.push_back(key + "=" + ValueText(value));
    return arguments;
}

// Joins the items into one log argument: none gives "[]", and "a" with "b" gives "[a,b]".
std::string List(const std::vector<std::string>& items)
{
    std::string text = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) text += ",";
        text += items[i];
    }
    return text + "]";
}

} // namespace

SocialNetworkPlatform& SocialNetworkPlatform::getInstance()
{
    static SocialNetworkPlatform platform;
    return platform;
}

void SocialNetworkPlatform::init(const SocialNetworkInitSettings& init, std::function<void(bool)> onHideVantle,
                                 std::function<void()> onInitComplete)
{
    // Only the presence of a client token is logged, not its text. If this call throws, the
    // previous hide callback stays and no completion is scheduled.
    Call("init", {init.appId, init.clientToken.empty() ? "no client token" : "client token",
                  std::string("cookie=") + Text(init.cookie), std::string("logging=") + Text(init.logging),
                  std::string("status=") + Text(init.status), std::string("xfbml=") + Text(init.xfbml),
                  std::string("frictionlessRequests=") + Text(init.frictionlessRequests),
                  "authResponse=" + init.authResponse, init.javascriptSdkLocale});
    Delivery delivery;
    {
        std::lock_guard lock(mutex);
        hideCallback = std::move(onHideVantle);
        delivery = settings.initDelivery;
    }
    // The flag is set before the completion runs and the lock is already released, so the callback
    // can call isInitialized and gets true. Until this delivery runs, isInitialized keeps its
    // earlier value.
    Bridge().Deliver(delivery, [this, done = std::move(onInitComplete)] {
        {
            std::lock_guard lock(mutex);
            initialized = true;
        }
        if (done) done();
    });
}

bool SocialNetworkPlatform::isInitialized() const
{
    std::lock_guard lock(mutex);
    return initialized;
}

bool SocialNetworkPlatform::isLoggedIn() const
{
    std::lock_guard lock(mutex);
    return loggedIn;
}

void SocialNetworkPlatform::activateApp() { Call("activateApp"); }

void SocialNetworkPlatform::logAppEvent(const std::string& name, std::optional<float> valueToSum,
                                        const SocialNetworkParameters& parameters)
{
    // A missing sum is logged as "no value", which keeps it distinct from a sum of zero.
    Call("logAppEvent",
         WithParameters({name, valueToSum ? ArgumentText(*valueToSum) + "f" : std::string("no value")}, parameters));
}

void SocialNetworkPlatform::logPurchase(float amount, const std::string& currency,
                                        const SocialNetworkParameters& parameters)
{
    Call("logPurchase", WithParameters({ArgumentText(amount) + "f", currency}, parameters));
}

void SocialNetworkPlatform::setDataProcessingOptions(const std::vector<std::string>& options)
{
    Call("setDataProcessingOptions", {List(options)});
}

void SocialNetworkPlatform::setAutoLogAppEventsEnabled(bool enabled) { Call("setAutoLogAppEventsEnabled", {Text(enabled)}); }

void SocialNetworkPlatform::setAdvertiserTrackingEnabled(bool enabled)
{
    Call("setAdvertiserTrackingEnabled", {Text(enabled)});
}

// Shared by both login calls, which differ only in the method name logged. The configured answer
// is copied at the time of the call, so a later Configure does not change it.
void SocialNetworkPlatform::Login(const char* method, const std::vector<std::string>& permissions,
                                  AnswerCallback callback)
{
    Call(method, {List(permissions)});
    SocialNetworkAnswer answer;
    {
        std::lock_guard lock(mutex);
        answer = settings.answer;
    }
    // Called after the block above has released the mutex, because Answer locks it again and
    // std::mutex is not recursive.
    Answer(std::move(callback), std::move(answer));
}

// Schedules one answer with the configured delivery and applies its effect on the login state when
// it arrives. An empty callback is allowed, and the login state is still updated.
void SocialNetworkPlatform::Answer(AnswerCallback callback, SocialNetworkAnswer answer)
{
    Delivery delivery;
    {
        std::lock_guard lock(mutex);
        delivery = settings.answerDelivery;
    }
    Bridge().Deliver(delivery, [this, callback = std::move(callback), answer = std::move(answer)] {
        // Logging in needs an access token as well as no error and no cancel, so the default
        // settings, whose token is empty, leave the user logged out. Graph, share and request
        // answers carry no token and never reach the assignment.
        if (answer.error.empty() && !answer.cancelled && !answer.accessToken.empty()) {
            std::lock_guard lock(mutex);
            loggedIn = true;
        }
        if (callback) callback(answer);
    });
}

void SocialNetworkPlatform::logInWithReadPermissions(const std::vector<std::string>& permissions,
                                                     AnswerCallback callback)
{
    Login("logInWithReadPermissions", permissions, std::move(callback));
}

void SocialNetworkPlatform::logInWithPublishPermissions(const std::vector<std::string>& permissions,
                                                        AnswerCallback callback)
{
    Login("logInWithPublishPermissions", permissions, std::move(callback));
}

void SocialNetworkPlatform::logOut()
{
    // While the vendor is failing this throws, and the user stays logged in.
    Call("logOut");
    std::lock_guard lock(mutex);
    loggedIn = false;
}

void SocialNetworkPlatform::graphApi(const std::string& query, int method,
                                     const std::vector<std::pair<std::string, std::string>>& form,
                                     AnswerCallback callback)
{
    std::vector<std::string> arguments{query, ArgumentText(method)};
    for (const auto& [key, value] : form) arguments.push_back(key + "=" + value);
    Call("graphApi", std::move(arguments));
    // The body is fixed and only the delivery comes from the settings, so a configured login
    // answer has no influence here.
    Answer(std::move(callback), {.rawResult = "{}"});
}

void SocialNetworkPlatform::shareLink(const std::string& uri, const std::string& title, const std::string& description,
                                      const std::string& photo, AnswerCallback callback)
{
    Call("shareLink", {uri, title, description, photo});
    Answer(std::move(callback), {.rawResult = "{}", .postId = "post"});
}

void SocialNetworkPlatform::appRequest(const std::string& message, AnswerCallback callback)
{
    Call("appRequest", {message});
    Answer(std::move(callback), {.rawResult = "{}", .requestId = "request"});
}

void SocialNetworkPlatform::Configure(SocialNetworkSettings value)
{
    std::lock_guard lock(mutex);
    settings = std::move(value);
}

void SocialNetworkPlatform::SimulateViewShown(bool vantleHidden)
{
    std::function<void(bool)> callback;
    {
        std::lock_guard lock(mutex);
        // Copied under the lock and called outside it, so the callback can use this class freely
        // and a later init does not replace the one already scheduled.
        callback = hideCallback;
    }
    // Uses a default delivery, not the configured ones, and adds nothing to the call log.
    if (callback) Bridge().Deliver({}, [callback, vantleHidden] { callback(vantleHidden); });
}

void SocialNetworkPlatform::Reset()
{
    // Runs before the lock is taken, because the base reset locks the same mutex and waits for
    // callbacks that need it. A late init completion or login may still set its flag during the
    // wait, and the lines below clear it.
    RecordingVendor::Reset();
    std::lock_guard lock(mutex);
    settings = {};
    initialized = false;
    loggedIn = false;
    hideCallback = nullptr;
}

} // namespace Platform::Vendors
