// Result, LoginResult, GraphApiResult, ShareResult and InviteResult: the social-network service's own answers to a
// login, Graph API call, link share or invitation, each built from the SDK's answer when it arrives.
//
//   // given: Platform::Vendors::SocialNetworkAnswer answer;
//   Mirvalen::Social::LoginResult result(answer, true);
//   Use(result.ToString());   // "LoginResult { Error = , Cancelled = False, ..., AccessTokenString = (hidden) }"
//
// The text form names the class and every field, with token values shown only as "(hidden)" or "(none)". Plain
// values; not thread-bound.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/services/facebook_service_interface.h"
#include "platform/vendors/social_network_platform.h"

namespace Mirvalen::Social {

class Result : public virtual IResult {
public:
    explicit Result(const Platform::Vendors::SocialNetworkAnswer& answer);

    const std::string& Error() const override { return error; }
    bool Cancelled() const override { return cancelled; }
    const std::map<std::string, std::string>& ResultDictionary() const override { return resultDictionary; }
    const std::string& RawResult() const override { return rawResult; }
    std::string ToString() const override { return Describe("Result", {}); }

protected:
    // "<name> { <the common fields>, <more> }".
    std::string Describe(const char* name, const std::string& more) const;

private:
    std::string error;
    bool cancelled = false;
    std::map<std::string, std::string> resultDictionary;
    std::string rawResult;
};

class LoginResult final : public Result, public virtual ILoginResult {
public:
    // `isLoggedIn`: the SDK's logged-in state when the answer arrived.
    LoginResult(const Platform::Vendors::SocialNetworkAnswer& answer, bool isLoggedIn);

    bool IsLoggedIn() const override { return isLoggedIn; }
    const std::string& AuthenticationTokenString() const override { return authenticationToken; }
    const std::string& UserId() const override { return userId; }
    const std::string& AccessTokenString() const override { return accessToken; }
    const std::string& ExpirationTime() const override { return expirationTime; }
    const std::vector<std::string>& Permissions() const override { return permissions; }
    std::string ToString() const override;

private:
    bool isLoggedIn;
    std::string authenticationToken;
    std::string userId;
    std::string accessToken;
    std::string expirationTime;
    std::vector<std::string> permissions;
};

class GraphApiResult final : public Result, public virtual IGraphApiResult {
public:
    explicit GraphApiResult(const Platform::Vendors::SocialNetworkAnswer& answer);

    const std::vector<std::string>& ResultList() const override { return resultList; }
    std::shared_ptr<const Platform::Texture2D> Texture() const override { return texture; }
    std::string ToString() const override;

private:
    std::vector<std::string> resultList;
    std::shared_ptr<const Platform::Texture2D> texture;
};

class ShareResult final : public Result, public virtual IShareResult {
public:
    explicit ShareResult(const Platform::Vendors::SocialNetworkAnswer& answer);

    const std::string& PostId() const override { return postId; }
    std::string ToString() const override;

private:
    std::string postId;
};

class InviteResult final : public Result, public virtual IInviteResult {
public:
    explicit InviteResult(const Platform::Vendors::SocialNetworkAnswer& answer);

    const std::string& RequestId() const override { return requestId; }
    const std::vector<std::string>& Recipients() const override { return recipients; }
    std::string ToString() const override;

private:
    std::string requestId;
    std::vector<std::string> recipients;
};

} // namespace Mirvalen::Social
