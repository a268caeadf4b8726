// The SDK facade's tests' fixture: the consent tests' clean framework with the SDK's types, the facade reset before
// and after, and the local configuration (the property list "Android/AndroidConfiguration") written as the test
// gives it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/resources/application.h"
#include "sdk/consent/consent_test_fixture.h"
#include "sdk/twsdk.h"

namespace Quorvex::Tidewell::Testing {

using LocalValues = std::vector<std::pair<std::string, std::string>>;

// Every value as a property-list string, as the build stores them.
inline std::string PropertyList(const LocalValues& values)
{
    std::string document = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)";
    for (const auto& [key, value] : values) document += "<key>" + key + "</key><string>" + value + "</string>";
    return document + "</dict></plist>";
}

inline const LocalValues AttributionKeys = {{"appId", "com.rovanta.app"}, {"AppsFlyer_devKey", "dev-key"}};

class SdkTest : public Mirvalen::Consent::Testing::ConsentTest {
protected:
    SdkTest() { TWSDK::Reset(); }
    ~SdkTest() override { TWSDK::Reset(); }

    void WriteLocalConfiguration(const LocalValues& values)
    {
        directory.Write(Platform::Application::ResourcesPath() / "Android/AndroidConfiguration.xml",
                        PropertyList(values));
    }
};

} // namespace Quorvex::Tidewell::Testing
