// EmbeddedSquareAdPlayer: the scene component that shows the embedded square on an interface image. While it shows
// nothing it asks the cross-promotion service every frame for a square, plays it into its own render target (a
// temporary square of renderTextureResolution pixels per side) on its scene object, shows the image once the square is
// on screen and forwards pointer clicks on the element to the square.
//
//   {"type": "Mirvalen.CrossPromo.EmbeddedSquareAdPlayer", "renderTextureResolution": 512, "rawImage": "Hud/Ad"}
//
// When the square goes away (hidden by a tap, by the lack of ads or on its own) the image is turned off and polling
// resumes; when the component is destroyed the square it shows is hidden and the target released. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "crosspromo/embedded_square.h"
#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/graphics/render_texture.h"
#include "platform/input/pointer_handlers.h"
#include "platform/ui/graphic.h"

namespace Mirvalen::CrossPromo {

class EmbeddedSquareAdPlayer final : public Platform::Component, public Platform::IPointerClickHandler {
public:
    std::int32_t renderTextureResolution = 512;
    Platform::Ref<Platform::UI::RawImage> rawImage;

    bool IsShowingAd() const { return running->isShowingAd; }
    const std::shared_ptr<EmbeddedSquare>& CurrentAd() const { return running->currentAd; }
    const std::shared_ptr<Platform::RenderTexture>& RenderTexture() const { return running->renderTexture; }

    void OnPointerClick(const Platform::PointerEventData& eventData) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Running {
        std::shared_ptr<Platform::RenderTexture> renderTexture;
        bool isShowingAd = false;
        bool isInOnDestroy = false;
        std::shared_ptr<EmbeddedSquare> currentAd;
        Platform::ScopedSubscription shown;
    };

    void OnShown();
    void OnHidden();

    Platform::RuntimeState<Running> running;
};

} // namespace Mirvalen::CrossPromo
