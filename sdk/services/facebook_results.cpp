/*
 * Copies the SDK's answer into the service's own result objects and writes them out as a single
 * line of text. Each constructor hands the answer to Result for the common fields and then copies
 * its own. The text is built the other way round: a derived class joins its own fields into one
 * string and passes it to Describe, which puts the common fields in front.
 */
#include "sdk/services/facebook_results.h"

namespace Mirvalen::Social {

namespace {

// Still shows whether a token arrived, without showing its value.
std::string Hidden(const std::string& token) { return token.empty() ? "(none)" : "(hidden)"; }

// The separator goes before each item except the first: "a" and "b" give "[a, b]", and an empty
// list gives "[]".
std::string Joined(const std::vector<std::string>& items)
{
    std::string text = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) text += ", ";
        text += items[i];
    }
    return text + "]";
}

} // namespace

// The members are values, not references, so the result can outlive the answer it was built from.
Result::Result(const Platform::Vendors::SocialNetworkAnswer& answer)
    : error(answer.error), cancelled(answer.cancelled), resultDictionary(answer.resultDictionary),
      rawResult(answer.rawResult)
{
}

std::string Result::Describe(const char* name, const std::string& more) const
{
    // The raw answer and the dictionary may hold the tokens themselves: only their size is shown.
    std::string text = name;
    text += " { Error = ";
    text += error;
    text += ", Cancelled = ";
    text += cancelled ? "True" : "False";
    text += ", ResultDictionary = ";
    text += std::to_string(resultDictionary.size());
    text += " entries, RawResult = ";
    text += std::to_string(rawResult.size());
    text += " characters";
    // Without extra fields the comma is left out too, so a plain Result ends right after its
    // character count.
    if (!more.empty()) {
        text += ", ";
        text += more;
    }
    text += " }";
    return text;
}

LoginResult::LoginResult(const Platform::Vendors::SocialNetworkAnswer& answer, bool isLoggedIn)
    : Result(answer), isLoggedIn(isLoggedIn), authenticationToken(answer.authenticationToken), userId(answer.userId),
      accessToken(answer.accessToken), expirationTime(answer.expirationTime), permissions(answer.permissions)
{
}

std::string LoginResult::ToString() const
{
    std::string more = "IsLoggedIn = ";
    more += isLoggedIn ? "True" : "False";
    // Both tokens have to pass through Hidden, since the members hold the real values.
    more += ", AuthenticationTokenString = " + Hidden(authenticationToken);
    more += ", UserId = " + userId;
    more += ", AccessTokenString = " + Hidden(accessToken);
    more += ", ExpirationTime = " + expirationTime;
    more += ", Permissions = " + Joined(permissions);
    return Describe("LoginResult", more);
}

GraphApiResult::GraphApiResult(const Platform::Vendors::SocialNetworkAnswer& answer)
    : Result(answer), resultList(answer.resultList)
{
}

std::string GraphApiResult::ToString() const
{
    // Gives the number of items, not the items: two of them read "ResultList = 2 items".
    std::string more = "ResultList = " + std::to_string(resultList.size()) + " items, Texture = ";
    more += texture ? "set" : "none";
    return Describe("GraphApiResult", more);
}

ShareResult::ShareResult(const Platform::Vendors::SocialNetworkAnswer& answer) : Result(answer), postId(answer.postId) {}

// For post "7" without an error the text ends in "RawResult = 0 characters, PostId = 7 }" when the
// raw answer is empty.
std::string ShareResult::ToString() const { return Describe("ShareResult", "PostId = " + postId); }

InviteResult::InviteResult(const Platform::Vendors::SocialNetworkAnswer& answer)
    : Result(answer), requestId(answer.requestId), recipients(answer.recipients)
{
}

std::string InviteResult::ToString() const
{
    return Describe("InviteResult", "RequestId = " + requestId + ", Recipients = " + Joined(recipients));
}

} // namespace Mirvalen::Social
