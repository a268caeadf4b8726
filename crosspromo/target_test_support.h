// The targets' tests' fixture: the cross-promotion fixture with opened addresses recorded, the store-host test
// pointed at "store.test", and helpers that run one target to its answer and count log lines.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "crosspromo/cross_promo_test_support.h"
#include "crosspromo/url_opener.h"
#include "crosspromo/url_policy.h"

namespace Mirvalen::CrossPromo::Testing {

class TargetTest : public CrossPromoTest {
protected:
    TargetTest()
    {
        UrlOpener::SetHandler([this](const std::string& url) { opened.push_back(url); });
        UrlPolicy::SetStoreWebHost("store.test");
    }
    ~TargetTest() override
    {
        UrlOpener::SetHandler({});
        UrlPolicy::SetStoreWebHost("");
    }

    // Runs `start` with a reply and frames until it answered.
    template <typename Start>
    std::optional<bool> Run(Start start)
    {
        auto answer = std::make_shared<std::optional<bool>>();
        start(TargetReply([answer](bool handled, std::exception_ptr error) {
            *answer = error ? std::optional<bool>() : std::optional<bool>(handled);
            if (error) *answer = false;
        }));
        EXPECT_TRUE(PumpUntil([&] { return answer->has_value(); }));
        return *answer;
    }
    std::size_t LogCount(Platform::LogType type, const std::string& fragment) const
    {
        std::size_t count = 0;
        for (const auto& message : log.Messages()) {
            if (message.type == type && message.text.find(fragment) != std::string::npos) ++count;
        }
        return count;
    }

    std::vector<std::string> opened;
};

} // namespace Mirvalen::CrossPromo::Testing
