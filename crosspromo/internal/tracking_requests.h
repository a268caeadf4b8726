// The HTTP exchanges of the click and impression targets and the ad-server connector, over the framework's web
// requests, with every answer on the main thread; and InTurn, the walk that handles a list one item after another.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "core/web/web_request.h"

namespace Mirvalen::CrossPromo::Internal {

using ResponseHandler = std::function<void(const Web::WebResponse& response)>;

// A GET of `url`; a refused address (UrlPolicy::MayRequest) answers at once, on this thread, with code 0 and a message.
void Get(const std::string& url, bool followRedirects, ResponseHandler done);
// A POST of a JSON body (content type "application/json; charset=utf-8"), under the same refusal.
void PostJson(const std::string& url, const std::string& body, ResponseHandler done);

// Calls step(i, next) for i = 0 .. count-1, each after the previous one called its `next`; then finish().
using Step = std::function<void(std::size_t index, std::function<void()> next)>;
void InTurn(std::size_t count, Step step, std::function<void()> finish);

} // namespace Mirvalen::CrossPromo::Internal
