// The assets service's test fixture: a clean framework whose configuration carries the test's "CoreAssets" node, a
// running engine with the framework's frame hooks (so downloads report on the main thread), a loopback content
// server, and helpers to lay out the cache as the service leaves it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/assets/register_assets_types.h"
#include "core/host/framework_frame_hooks.h"
#include "core/host/register_host_types.h"
#include "core/services/assets_service_interface.h"
#include "core/services/core_test_fixture.h"
#include "platform/resources/asset_bundle.h"
#include "testing/engine_fixture.h"
#include "testing/http_test_server.h"

namespace Mirvalen::Assets::Testing {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

inline std::string SideFile(std::uint32_t version, const std::string& mimeType, const std::string& extension)
{
    return "{\"fileVersion\":" + std::to_string(version) + ",\"mimeType\":\"" + mimeType + "\",\"fileExtension\":\"" +
           extension + "\"}";
}

class AssetsServiceTest : public Mirvalen::Testing::CoreTest {
protected:
    AssetsServiceTest()
    {
        Vantle::RegisterHostTypes(Registry());
        RegisterAssetsTypes(Registry());
        pump.Frame();
    }
    ~AssetsServiceTest() override
    {
        Core::Deinitialize();
        Platform::AssetBundle::UnloadAllAssetBundles();
    }

    // The configuration document with this "CoreAssets" node, loaded as a fresh process would.
    void Configure(const std::string& coreAssetsNode)
    {
        directory.Write(Platform::Application::ResourcesPath() / ConfigTools::RelativeConfigPath,
                        "{\"CoreAssets\":" + coreAssetsNode + "}");
        config = FreshConfig();
    }
    void Start()
    {
        bool started = false;
        Core::Initialize([&](bool result) { started = result; });
        ASSERT_TRUE(started);
        assets = Core::Assets();
        ASSERT_NE(assets, nullptr);
    }
    void Restart()
    {
        Core::Deinitialize();
        pump.Frame();
        Start();
    }
    // Runs frames until `done` answers true, at most a few seconds of real time.
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pump.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    static fs::path Persistent(const std::string& relativePath)
    {
        return Platform::Application::PersistentDataPath() / relativePath;
    }
    // A cache entry as the service leaves one: the data at base + extension, the side file at base + ".meta".
    void StoreEntry(const std::string& basePath, const std::string& data, std::uint32_t version,
                    const std::string& mimeType, const std::string& extension)
    {
        directory.Write(Persistent(basePath + extension), data);
        directory.Write(Persistent(basePath + ".meta"), SideFile(version, mimeType, extension));
    }

    ::Testing::FramePump pump;
    Vantle::FrameworkFrameHooks hooks{pump.Engine()};
    ::Testing::HttpTestServer server;
    std::shared_ptr<IAssetsService> assets;
};

} // namespace Mirvalen::Assets::Testing
