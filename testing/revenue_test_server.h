// RevenueTestServer: a loopback stand-in for the game's revenue-collection server. It accepts the impression uploads
// on "/send-data/ironsource/v1" and "/send-data/v1", answers {"status":"ok"} unless a test scripts other answers
// (an error report, text that is not JSON, a 5xx, a slow answer), and records every upload.
//
//   Testing::RevenueTestServer revenue;
//   revenue.AnswerInTurn({Testing::RevenueTestServer::Status(500), Testing::RevenueTestServer::Ok()});
//   // the tracker's server address = revenue.BaseAddress(); track an impression
//   revenue.http.WaitForRequests(2, std::chrono::seconds(10));
//
// Answers come from the server's own threads; see HttpTestServer.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "testing/http_test_server.h"

namespace Testing {

class RevenueTestServer {
public:
    static constexpr const char* IronSourcePath = "/send-data/ironsource/v1";
    static constexpr const char* MoPubPath = "/send-data/v1";

    RevenueTestServer()
    {
        http.Answer(IronSourcePath, Ok());
        http.Answer(MoPubPath, Ok());
    }

    // The address up to "/send-data/".
    std::string BaseAddress() const { return http.Url(""); }

    static HttpTestAnswer Ok() { return Json(R"({"status":"ok"})"); }
    static HttpTestAnswer Refusal(const std::string& message)
    {
        return Json(R"({"status":"error","message":")" + message + R"("})");
    }
    static HttpTestAnswer Json(std::string body)
    {
        return {.status = 200, .body = std::move(body), .contentType = "application/json"};
    }
    static HttpTestAnswer Status(int status) { return {.status = status, .body = "server trouble"}; }

    // Answers to the uploads on the ironSource path, in turn; the last repeats.
    void AnswerInTurn(std::vector<HttpTestAnswer> answers) { http.AnswerInTurn(IronSourcePath, std::move(answers)); }

    // The bodies received, in arrival order.
    std::vector<std::string> Bodies() const
    {
        std::vector<std::string> bodies;
        for (const auto& request : http.Requests()) bodies.push_back(request.body);
        return bodies;
    }

    HttpTestServer http;
};

} // namespace Testing
