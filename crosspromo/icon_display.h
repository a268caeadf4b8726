// IconDisplay: the picture loader of one interactive icon — it reads the icon's picture file through the host
// object's routines into a texture and tells its icon whether that worked (interactive_icon.h).
//
//   auto display = std::make_shared<Mirvalen::CrossPromo::IconDisplay>("1b4e28ba-2fa1-4d3b-a3f5-ef19b5a7633b",
//                                                                      "/data/Temp/icon_12345.png");
//   display->Load([](bool loaded) { Use(loaded); });      // from the next frame on
//   if (display->IsReady()) Use(display->Tex());
//
// Load sends a texture request for "file://" + the path; it answers at the earliest in the next frame, once, on the
// main thread, with whether a picture came (PNG or JPEG; a missing or broken file gives none). Loading again, or
// StopLoading, drops the request still running (its answer never comes). Tex logs the warning "Texture has not been
// loaded yet." and answers null while there is no picture. Without the host service no load starts and the answer is
// false at once. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/routine.h"
#include "platform/graphics/texture2d.h"

namespace Mirvalen::CrossPromo {

class IconDisplay : public std::enable_shared_from_this<IconDisplay> {
public:
    using Completion = std::function<void(bool loaded)>;

    IconDisplay(std::string id, std::string assetPath);
    ~IconDisplay();
    IconDisplay(const IconDisplay&) = delete;
    IconDisplay& operator=(const IconDisplay&) = delete;

    const std::string& Id() const { return id; }
    const std::string& AssetPath() const { return assetPath; }
    // Kept for the picture's owners; the loader does not read it.
    bool hidden = false;

    void Load(Completion onDisplayed);
    void StopLoading();
    bool IsLoading() const { return loading.IsRunning(); }
    bool IsReady() const { return tex != nullptr; }
    const std::shared_ptr<Platform::Texture2D>& Tex() const;
    // The picture is let go (IsReady turns false).
    void DestroyTexture() { tex.reset(); }

private:
    static Platform::Routine LoadRoutine(std::weak_ptr<IconDisplay> display, std::string url, Completion done);

    std::string id;
    std::string assetPath;
    std::shared_ptr<Platform::Texture2D> tex;
    Platform::RoutineHandle loading;
};

} // namespace Mirvalen::CrossPromo
