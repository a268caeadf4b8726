// AssetRequest and its texture and bundle forms: one resource brought into memory by the assets service — its state
// (Idle, Downloading, Loading), progress, result code and text, and the loaded texture or bundle.
//
//   auto request = std::make_shared<TextureRequest>(TextureLoadArgs{});
//   request->Finished().Add([](const std::shared_ptr<ITextureRequest>& done) { ... });
//   request->SetProgress(0.5f);   // raises ProgressUpdated
//   request->Finish(true);        // progress 1, done, Idle, then Finished — once
//
// A request finishes once: after Finish or a cancel, later results of its download are ignored, so its code and text
// stay those of its first end. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/services/asset_request_interfaces.h"

namespace Mirvalen::Assets {

class AssetRequest : public virtual IAssetRequest, public std::enable_shared_from_this<AssetRequest> {
public:
    AssetRequest() = default;
    ~AssetRequest() override = default;
    AssetRequest(const AssetRequest&) = delete;
    AssetRequest& operator=(const AssetRequest&) = delete;

    AssetRequestState State() const override { return state; }
    void SetState(AssetRequestState value) { state = value; }
    bool IsDone() const override { return isDone; }
    bool IsSuccessful() const override { return isSuccessful; }
    const std::string& Error() const override { return error; }
    void SetError(std::string value) override { error = std::move(value); }
    std::int32_t StatusCode() const override { return statusCode; }
    void SetStatusCode(std::int32_t code) override { statusCode = code; }
    float Progress() const override { return progress; }
    // Raises ProgressUpdated for texture and bundle requests.
    void SetProgress(float value);
    void CancelDownload() override;

    // Ends the request: a failure without a text becomes 1, "Unknown texture request error.". Ignored once done.
    void Finish(bool success);

    // The file download that brings the resource, when one is running or has run.
    const std::shared_ptr<IAssetFileDownloadRequest>& FileDownloadRequest() const { return fileDownloadRequest; }
    void SetFileDownloadRequest(std::shared_ptr<IAssetFileDownloadRequest> request)
    {
        fileDownloadRequest = std::move(request);
    }

protected:
    virtual void OnProgressUpdated() {}
    virtual void OnFinished() {}

private:
    // The common end of Finish and a cancel: progress 1, done, Idle, Finished.
    void Complete();

    std::shared_ptr<IAssetFileDownloadRequest> fileDownloadRequest;
    AssetRequestState state = AssetRequestState::Idle;
    bool isDone = false;
    bool isSuccessful = false;
    std::string error;
    std::int32_t statusCode = 0;
    float progress = 0.0f;
};

// The part of texture and bundle requests that raises their events with the request itself.
template <typename Derived, typename Interface>
class RequestWithEvents : public AssetRequest, public Interface {
public:
    using Event = typename Interface::Event;

    Event& ProgressUpdated() override { return progressUpdated; }
    Event& Finished() override { return finished; }

private:
    void OnProgressUpdated() override { Raise(progressUpdated); }
    void OnFinished() override { Raise(finished); }
    void Raise(Event& event)
    {
        if (!event.Empty()) event.Invoke(std::static_pointer_cast<Derived>(shared_from_this()));
    }

    Event progressUpdated;
    Event finished;
};

class TextureRequest : public RequestWithEvents<TextureRequest, ITextureRequest> {
public:
    explicit TextureRequest(Assets::TextureLoadArgs loadArgs) : loadArgs(loadArgs) {}

    std::shared_ptr<Platform::Texture2D> LoadedTexture() const override { return loadedTexture; }
    void SetLoadedTexture(std::shared_ptr<Platform::Texture2D> texture) { loadedTexture = std::move(texture); }
    const Assets::TextureLoadArgs& TextureLoadArgs() const override { return loadArgs; }

private:
    const Assets::TextureLoadArgs loadArgs;
    std::shared_ptr<Platform::Texture2D> loadedTexture;
};

class BundleRequest : public RequestWithEvents<BundleRequest, IBundleRequest> {
public:
    std::shared_ptr<Platform::AssetBundle> Bundle() const override { return bundle; }
    void SetBundle(std::shared_ptr<Platform::AssetBundle> value) { bundle = std::move(value); }

    // The engine's load while it runs, so that a stop of the service can end it.
    const std::shared_ptr<Platform::AssetBundleCreateRequest>& Loading() const { return loading; }
    void SetLoading(std::shared_ptr<Platform::AssetBundleCreateRequest> value) { loading = std::move(value); }

private:
    std::shared_ptr<Platform::AssetBundle> bundle;
    std::shared_ptr<Platform::AssetBundleCreateRequest> loading;
};

} // namespace Mirvalen::Assets
