// AssetBundle: a file of named assets built for the game and loaded at run time, from a file or from bytes. The engine
// keeps every loaded bundle by its name, which is stored in the bundle (not the file's name); a second bundle of a
// name that is loaded already is refused until the first is unloaded.
//
//   // given: std::filesystem::path cacheFolder;
//   auto load = Platform::AssetBundle::LoadFromFileAsync(cacheFolder / "vehicles");
//   while (load->KeepWaiting()) co_await Platform::NextFrame{};     // Progress() rises to 1
//   if (auto bundle = load->Bundle()) auto bytes = bundle->LoadAsset("truck.json");
//   Platform::AssetBundle::Find("vehicles")->Unload();
//
// File form (all numbers little-endian): "RVBUNDLE", a 32-bit version (1), the name (a 32-bit length and its UTF-8
// bytes), a 32-bit asset count, and per asset its name (as above), a 64-bit length and its bytes. Build writes it.
// Every length is checked against the bytes that are really there.
//
// A load advances by one slice of the file each time its KeepWaiting is called — once per routine pass when a routine
// awaits the request — and is done when the whole file is read and checked: then Bundle() is the loaded bundle, or
// null after a logged error (no such file, not a bundle, the name already loaded). Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/routine.h"

namespace Platform {

class AssetBundleCreateRequest;

class AssetBundle {
public:
    using Asset = std::pair<std::string, std::vector<std::uint8_t>>;

    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(std::filesystem::path path);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(std::vector<std::uint8_t> bytes);
    // The loaded bundle of that name, or null.
    static std::shared_ptr<AssetBundle> Find(std::string_view name);
    static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
    static void UnloadAllAssetBundles();
    // The file form of a bundle named `name` holding `assets`.
    static std::vector<std::uint8_t> Build(std::string_view name, const std::vector<Asset>& assets);

    const std::string& Name() const { return name; }
    std::vector<std::string> GetAllAssetNames() const;
    std::optional<std::vector<std::uint8_t>> LoadAsset(std::string_view assetName) const;
    // Takes the bundle out of the loaded ones; its assets stay readable through the handles that remain.
    void Unload();
    bool IsLoaded() const { return loaded; }

private:
    friend class AssetBundleCreateRequest;
    AssetBundle(std::string name, std::vector<Asset> assets) : name(std::move(name)), assets(std::move(assets)) {}

    std::string name;
    std::vector<Asset> assets;
    bool loaded = false;
};

class AssetBundleCreateRequest final : public YieldInstruction {
public:
    static constexpr std::size_t SliceBytes = 256 * 1024;

    float Progress() const { return progress; }
    bool IsDone() const { return done; }
    const std::shared_ptr<AssetBundle>& Bundle() const { return bundle; }

    // Advances the load by one slice; answers whether it is still not done.
    bool KeepWaiting() override;

private:
    friend class AssetBundle;
    AssetBundleCreateRequest() = default;
    // Ends the load; with the whole file read, checks it and registers the bundle.
    void Finish(bool read);

    std::filesystem::path path;  // empty for a load from bytes
    std::ifstream file;
    std::uint64_t size = 0;
    bool opened = false;
    std::vector<std::uint8_t> bytes;
    float progress = 0.0f;
    bool done = false;
    std::shared_ptr<AssetBundle> bundle;
};

} // namespace Platform
