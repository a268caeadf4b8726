// Loading a stored file into a texture or bundle request: the last step of every load of the assets service.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/assets/asset_request.h"

namespace Mirvalen::Assets::Internal {

// Where the bytes are: a full file path, or a relative path inside the application package.
struct ResourceLocation {
    std::string path;
    bool inPackage = false;
};

// Reads and decodes the file at once; the request finishes within the call.
void LoadResourceFromFile(const std::shared_ptr<TextureRequest>& request, const ResourceLocation& location);
// Starts the engine's load as a steplet on the host service; the request finishes in a later pass (or within the call
// for a small bundle or a failure).
void LoadResourceFromFile(const std::shared_ptr<BundleRequest>& request, const ResourceLocation& location);
// Why the file at `fullPath` cannot become a texture (not readable, not a whole PNG or JPEG image); none when it can.
std::optional<std::string> CheckTextureFile(const std::string& fullPath);
// Ends a bundle load that has not finished: the bundle (if any) unloaded, progress 0, the request finished without it.
void AbortBundleLoad(BundleRequest& request);

} // namespace Mirvalen::Assets::Internal
