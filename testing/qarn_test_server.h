// QarnTestServer: a loopback stand-in for the cross-promotion ad server: it answers "api/queue" with a scripted
// sequence (statuses and the inventory document) and "api/event" with a scripted status, serves the tracking
// addresses and creatives a test adds, and records every request.
//
//   Testing::QarnTestServer adServer;
//   adServer.AnswerQueue({500, 200}, Testing::QarnTestServer::Queue("com.example.game", {{"video", "[]"}}));
//   // configure "CrossPromo.Qarn" serviceUrl = adServer.ServiceUrl(); start the service
//   adServer.http.WaitForRequests(2, std::chrono::seconds(10));
//
// Answers come from the server's own threads; see HttpTestServer.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "testing/http_test_server.h"

namespace Testing {

class QarnTestServer {
public:
    static constexpr const char* QueuePath = "/api/queue";
    static constexpr const char* EventPath = "/api/event";

    QarnTestServer() { AnswerEvents(200); }

    // "http://127.0.0.1:<port>/": the node's serviceUrl.
    std::string ServiceUrl() const { return http.Url("/"); }

    // One answer per queue request in turn (the last repeats); `body` goes with every 2xx but 204.
    void AnswerQueue(const std::vector<int>& statuses, const std::string& body)
    {
        std::vector<HttpTestAnswer> answers;
        for (int status : statuses) {
            HttpTestAnswer answer{.status = status, .contentType = "application/json"};
            if (status >= 200 && status < 300 && status != 204) answer.body = body;
            if (status == 400) answer.body = R"({"error":"bad request"})";
            answers.push_back(std::move(answer));
        }
        http.AnswerInTurn(QueuePath, std::move(answers));
    }
    void AnswerEvents(int status) { http.Answer(EventPath, {.status = status, .body = status < 300 ? "" : "event refused"}); }

    // The queue answer for `app` with one list per unit key ("banner", "video", "interstitial", "rewarded"), each
    // list a JSON array text.
    static std::string Queue(const std::string& app, const std::vector<std::pair<std::string, std::string>>& units)
    {
        std::string text = R"({"app":")" + app + R"(","ad_units":{)";
        for (std::size_t i = 0; i < units.size(); ++i) {
            if (i > 0) text += ",";
            text += "\"" + units[i].first + "\":" + units[i].second;
        }
        return text + "}}";
    }
    // One answer element: `assets` is the JSON object text of the unit's asset collection.
    static std::string Element(const std::string& appId, const std::string& name, const std::string& clickUrl,
                               const std::string& impressionUrl, const std::string& assets)
    {
        return R"({"app_id":")" + appId + R"(","app_store_product_page_id":"","alternative_click_url":"","app_name":")" +
               name + R"(","click_url":")" + clickUrl + R"(","impression_url":")" + impressionUrl +
               R"(","app_type":"game","assets":)" + assets + "}";
    }

    std::vector<HttpTestRequest> RequestsTo(const std::string& path) const
    {
        std::vector<HttpTestRequest> found;
        for (auto& request : http.Requests()) {
            if (request.path == path) found.push_back(request);
        }
        return found;
    }

    HttpTestServer http;
};

} // namespace Testing
