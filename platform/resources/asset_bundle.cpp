/*
 * Loads bundles of named assets in slices and registers them by name in one process-wide list. A
 * request collects bytes in KeepWaiting, and its Finish parses them, refuses a name already in the
 * list and registers the new bundle. Build writes the same layout that Parse reads, so the two
 * must change together. The list shares ownership with callers, so a bundle taken out of it lives
 * on while a handle remains. Nothing here locks.
 */
#include "platform/resources/asset_bundle.h"

#include <algorithm>
#include <cstring>

#include "platform/log/engine_log.h"

namespace Platform {

namespace {

constexpr std::string_view Magic = "RVBUNDLE";
constexpr std::uint32_t Version = 1;

std::vector<std::shared_ptr<AssetBundle>>& Loaded()
{
    static std::vector<std::shared_ptr<AssetBundle>> loaded;
    return loaded;
}

// Writes the lowest byte first by shifting, so the result does not depend on the machine's byte
// order: 0x0102 in four bytes becomes 02 01 00 00.
void PutNumber(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutText(std::vector<std::uint8_t>& out, std::string_view text)
{
    PutNumber(out, text.size(), 4);
    out.insert(out.end(), text.begin(), text.end());
}

// Reads the file form; every read checks the bytes that are left.
class Reader {
public:
    // Keeps a reference, so the bytes must outlive the reader. `start` must not exceed their size,
    // or the unsigned subtraction in Left would wrap; Parse ensures this by checking the magic
    // first.
    Reader(const std::vector<std::uint8_t>& bytes, std::size_t start) : bytes(bytes), at(start) {}

    bool Number(std::uint64_t& value, int width)
    {
        if (Left() < static_cast<std::size_t>(width)) return false;
        value = 0;
        for (int i = 0; i < width; ++i) value |= std::uint64_t{bytes[at + i]} << (8 * i);
        at += static_cast<std::size_t>(width);
        return true;
    }
    bool Bytes(std::vector<std::uint8_t>& out, std::uint64_t count)
    {
        // The count is compared with what is left before anything is added or allocated, so a huge
        // 64-bit length can neither overflow the position nor ask for memory.
        if (Left() < count) return false;
        out.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                   bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
        at += static_cast<std::size_t>(count);
        return true;
    }
    bool Text(std::string& out)
    {
        std::uint64_t length = 0;
        std::vector<std::uint8_t> raw;
        // If the length reads but the text does not, the position stays after the length. A failed
        // read is therefore final, and Parse gives up at once.
        if (!Number(length, 4) || !Bytes(raw, length)) return false;
        out.assign(raw.begin(), raw.end());
        return true;
    }
    std::size_t Left() const { return bytes.size() - at; }

private:
    const std::vector<std::uint8_t>& bytes;
    std::size_t at;
};

std::optional<std::pair<std::string, std::vector<AssetBundle::Asset>>> Parse(const std::vector<std::uint8_t>& bytes)
{
    // The size is tested first, so that memcmp does not read past the end of a short input.
    if (bytes.size() < Magic.size() || std::memcmp(bytes.data(), Magic.data(), Magic.size()) != 0) return std::nullopt;
    Reader reader(bytes, Magic.size());
    std::uint64_t version = 0;
    std::uint64_t count = 0;
    std::string name;
    if (!reader.Number(version, 4) || version != Version || !reader.Text(name) || !reader.Number(count, 4)) {
        return std::nullopt;
    }
    std::vector<AssetBundle::Asset> assets;
    // The count comes from the file, so no memory is reserved for it. Each asset takes at least 12
    // bytes (a 4-byte and an 8-byte length), so an inflated count soon fails on a missing byte.
    for (std::uint64_t i = 0; i < count; ++i) {
        AssetBundle::Asset asset;
        std::uint64_t length = 0;
        if (!reader.Text(asset.first) || !reader.Number(length, 8) || !reader.Bytes(asset.second, length)) {
            return std::nullopt;
        }
        assets.push_back(std::move(asset));
    }
    // Bytes left after the last asset mean the counts and the content disagree, so the whole input
    // is refused.
    if (reader.Left() != 0) return std::nullopt;
    return std::make_pair(std::move(name), std::move(assets));
}

} // namespace

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(std::filesystem::path path)
{
    // Uses new because the constructor is private and std::make_shared could not reach it.
    std::shared_ptr<AssetBundleCreateRequest> request(new AssetBundleCreateRequest());
    request->path = std::move(path);
    return request;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(std::vector<std::uint8_t> bytes)
{
    std::shared_ptr<AssetBundleCreateRequest> request(new AssetBundleCreateRequest());
    request->bytes = std::move(bytes);
    // Marks the open step as done. With no file open, the first KeepWaiting then goes straight to
    // Finish.
    request->opened = true;
    return request;
}

std::shared_ptr<AssetBundle> AssetBundle::Find(std::string_view name)
{
    for (const auto& bundle : Loaded()) {
        if (bundle->name == name) return bundle;
    }
    return nullptr;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() { return Loaded(); }

void AssetBundle::UnloadAllAssetBundles()
{
    // The flags are cleared before the list, since bundles still held elsewhere must answer
    // IsLoaded with false.
    for (const auto& bundle : Loaded()) bundle->loaded = false;
    Loaded().clear();
}

std::vector<std::uint8_t> AssetBundle::Build(std::string_view name, const std::vector<Asset>& assets)
{
    std::vector<std::uint8_t> out(Magic.begin(), Magic.end());
    PutNumber(out, Version, 4);
    PutText(out, name);
    PutNumber(out, assets.size(), 4);
    for (const auto& [assetName, content] : assets) {
        PutText(out, assetName);
        PutNumber(out, content.size(), 8);
        out.insert(out.end(), content.begin(), content.end());
    }
    return out;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const
{
    std::vector<std::string> names;
    for (const auto& asset : assets) names.push_back(asset.first);
    return names;
}

// Searches in stored order, so the first of two assets with the same name wins. The caller gets a
// copy of the content.
std::optional<std::vector<std::uint8_t>> AssetBundle::LoadAsset(std::string_view assetName) const
{
    for (const auto& asset : assets) {
        if (asset.first == assetName) return asset.second;
    }
    return std::nullopt;
}

void AssetBundle::Unload()
{
    std::erase_if(Loaded(), [this](const std::shared_ptr<AssetBundle>& bundle) { return bundle.get() == this; });
    loaded = false;
}

// The first call opens the file and also reads the first slice. The call that reads the last slice
// goes on to Finish, so it already returns false. Once done, further calls do nothing.
bool AssetBundleCreateRequest::KeepWaiting()
{
    if (done) return false;
    if (!opened) {
        opened = true;
        file.open(path, std::ios::binary);
        std::error_code error;
        size = std::filesystem::file_size(path, error);
        if (!file || error) {
            EngineLog::Error("Unable to read asset bundle file '" + path.string() + "'.");
            Finish(false);
            return false;
        }
    }
    if (file.is_open()) {
        // The last slice is whatever remains: a 600 KiB file is read as 256, 256 and 88 KiB, in
        // three calls.
        const std::size_t slice =
            static_cast<std::size_t>(std::min<std::uint64_t>(AssetBundleCreateRequest::SliceBytes, size - bytes.size()));
        const std::size_t start = bytes.size();
        bytes.resize(start + slice);
        file.read(reinterpret_cast<char*>(bytes.data() + start), static_cast<std::streamsize>(slice));
        // The size was taken when the file was opened, so a file that has shrunk since gives a
        // short read and ends the load.
        if (file.gcount() != static_cast<std::streamsize>(slice)) {
            EngineLog::Error("Unable to read asset bundle file '" + path.string() + "'.");
            Finish(false);
            return false;
        }
        progress = size > 0 ? static_cast<float>(bytes.size()) / static_cast<float>(size) : 1.0f;
        if (bytes.size() < size) return true;
    }
    Finish(true);
    return false;
}

void AssetBundleCreateRequest::Finish(bool read)
{
    // Set before anything can fail, so every early return below leaves a finished request with a
    // null bundle.
    done = true;
    progress = 1.0f;
    file.close();
    if (!read) return;
    // Appended piecewise: "'" + std::string draws a false -Wrestrict from GCC 12 at -O2.
    const std::string origin = path.empty() ? std::string("memory") : std::string("'").append(path.string()).append("'");
    auto parsed = Parse(bytes);
    // Parse has copied the contents out, and shrink_to_fit asks for the raw buffer's memory back,
    // as the request may be held long after the load.
    bytes.clear();
    bytes.shrink_to_fit();
    if (!parsed) {
        EngineLog::Error("The asset bundle from " + origin + " is not an asset bundle.");
        return;
    }
    // The name is known only after parsing, so a duplicate is found once the whole file has been
    // read.
    if (AssetBundle::Find(parsed->first)) {
        EngineLog::Error("The asset bundle '" + parsed->first + "' from " + origin +
                         " cannot be loaded because another asset bundle of that name is already loaded.");
        return;
    }
    bundle = std::shared_ptr<AssetBundle>(new AssetBundle(std::move(parsed->first), std::move(parsed->second)));
    bundle->loaded = true;
    Loaded().push_back(bundle);
}

} // namespace Platform
