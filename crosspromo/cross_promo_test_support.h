// The cross-promotion tests' fixture: the framework started as a fresh process would, with the real assets service
// over a loopback content server, this module's real registration, a "CrossPromo" node naming a fake waterfalls
// source, and the simulated device's package manager emptied. Helpers make entries, push them through the source's
// controller getter, and lay a creative into the assets service's temporary cache.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/assets/assets_service_test_support.h"
#include "core/assets/assets_utility.h"
#include "core/content/content_types.h"
#include "crosspromo/cross_promo_service.h"
#include "crosspromo/register_cross_promo_types.h"
#include "platform/vendors/package_manager.h"

namespace Mirvalen::CrossPromo::Testing {

// The waterfalls source a test names in the node: it keeps the controller getter so the test pushes inventory, and
// counts its starts and stops. The latest instance is Last().
class FakeWaterfallsSource final : public IWaterfallsSource {
public:
    static constexpr const char* TypeName = "Tests.CrossPromo.FakeWaterfallsSource";

    FakeWaterfallsSource() { Last() = this; }
    ~FakeWaterfallsSource() override
    {
        if (Last() == this) Last() = nullptr;
    }
    static FakeWaterfallsSource*& Last()
    {
        static FakeWaterfallsSource* last = nullptr;
        return last;
    }

    void Initialize(GetAdController getter) override
    {
        ++starts;
        getAdController = std::move(getter);
    }
    void Deinitialize() override
    {
        ++stops;
        getAdController = {};
    }
    void GetSkAdNetworkSignatureAsync(std::string, AdUnit, std::uint16_t, SignatureCallback done) override
    {
        done(nullptr);
    }

    GetAdController getAdController;
    int starts = 0;
    int stops = 0;
};

class CrossPromoTest : public Assets::Testing::AssetsServiceTest {
protected:
    CrossPromoTest()
    {
        // The content types first, as the application registers them: the module's display component derives from them.
        Content::RegisterContentTypes(Registry());
        RegisterCrossPromoTypes(Registry());
        Registry().Class<FakeWaterfallsSource>(FakeWaterfallsSource::TypeName, "Tests").Implements<IWaterfallsSource>();
        packages.Reset();
    }
    ~CrossPromoTest() override
    {
        // A download still running holds itself until it ends; ended here, none outlives its test.
        if (const auto service = Core::GetService<CrossPromoService>()) {
            PumpUntil([&] { return service->AssetsDownloadManager().ActiveDownloads() == 0; });
        }
        packages.Reset();
    }

    // The configuration document with this "CrossPromo" node (and an empty "CoreAssets" one), loaded afresh. The
    // ad server's node points at the loopback server, so the shipped targets never reach the network.
    void ConfigureCrossPromo(const std::string& crossPromoNode)
    {
        directory.Write(Platform::Application::ResourcesPath() / ConfigTools::RelativeConfigPath,
                        R"({"CoreAssets":{},"CrossPromo.Qarn":{"serviceUrl":")" + server.Url("/") +
                            R"("},"CrossPromo":)" + crossPromoNode + "}");
        config = FreshConfig();
    }
    // Started with the fake source; the service Core made.
    std::shared_ptr<CrossPromoService> StartWithFakeSource(const std::string& moreNodeFields = "")
    {
        ConfigureCrossPromo(std::string(R"({"waterfallsSource":")") + FakeWaterfallsSource::TypeName + "\"" +
                            moreNodeFields + "}");
        Start();
        return Core::GetService<CrossPromoService>();
    }

    // An ad of `app` whose creative is at `video` (empty: none), at placement "default".
    static WaterfallEntry Entry(const std::string& app, const std::string& video)
    {
        WaterfallEntry entry;
        entry.internalId = app;
        entry.targetPlacement = "default";
        entry.displayName = app;
        if (!video.empty()) entry.contentAssetsUrl["video"] = video;
        return entry;
    }
    // The record of an ad shown at `placement`.
    static DisplayedAdInfo ShownAt(const std::string& placement)
    {
        DisplayedAdInfo info;
        info.placementIdentifier = placement;
        return info;
    }
    static void Push(AdUnit unit, const std::vector<WaterfallEntry>& entries)
    {
        ASSERT_NE(FakeWaterfallsSource::Last(), nullptr);
        ASSERT_TRUE(FakeWaterfallsSource::Last()->getAdController);
        FakeWaterfallsSource::Last()->getAdController(unit)->SetWaterfallsData(entries);
    }
    // A creative the assets service holds already (version 1), as a finished download leaves it.
    void StoreCreative(const std::string& url)
    {
        StoreEntry(Assets::AssetsUtility::GetTemporaryFileBasePath(url), "video bytes", 1, "video/mp4", ".mp4");
    }
    // A creative the content server answers with.
    void ServeCreative(const std::string& path, std::chrono::milliseconds delay = {}, int status = 200)
    {
        server.Answer(path, {.status = status, .body = "video bytes", .contentType = "video/mp4", .delay = delay});
    }

    Platform::Vendors::PackageManager& packages = Platform::Vendors::PackageManager::Current();
};

} // namespace Mirvalen::CrossPromo::Testing
