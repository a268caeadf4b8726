/*
 * Feeds a square's video to an interface image and polls for another square whenever none is up.
 * isShowingAd switches between the two: Update sets it before it asks for an ad, and OnHidden,
 * called from the square's hide callback, clears it. Awake must have run first, since Show needs
 * the render target made there.
 */
#include "crosspromo/embedded_square_ad_player.h"

#include "core/logging/log.h"
#include "core/services/core.h"
#include "crosspromo/cross_promo_service.h"

namespace Mirvalen::CrossPromo {

void EmbeddedSquareAdPlayer::Awake()
{
    running->renderTexture = Platform::RenderTexture::GetTemporary({.width = renderTextureResolution,
                                                                    .height = renderTextureResolution,
                                                                    .colorFormat = Platform::RenderTextureFormat::ARGB32,
                                                                    .linear = true,
                                                                    .depthBufferBits = 0,
                                                                    .msaaSamples = 1});
    if (rawImage) rawImage->texture = running->renderTexture->Name();
}

void EmbeddedSquareAdPlayer::Update()
{
    if (running->isShowingAd) return;
    const auto service = Core::GetService<CrossPromoService>();
    if (!service || !service->IsAdAvailable(AdUnit::EmbeddedSquare)) return;
    Log::Info("Show Ad");
    running->isShowingAd = true;
    running->currentAd = service->GetAd<EmbeddedSquare>();
    if (!running->currentAd) {
        // The answer can change between the two questions (the installed-app filter): ask again next frame rather
        // than never again.
        running->isShowingAd = false;
        return;
    }
    // Subscribed before Show, which on the main thread raises Shown before it returns. The handler
    // captures a bare this, so OnDestroy drops the subscription.
    running->shown = Platform::ScopedSubscription(running->currentAd->Shown(), [this] { OnShown(); });
    running->currentAd->Show(running->renderTexture, &GetGameObject(),
                             [self = Platform::Ref<EmbeddedSquareAdPlayer>(this)](EmbeddedSquare&) {
                                 if (self) self->OnHidden();
                             });
}

void EmbeddedSquareAdPlayer::OnShown()
{
    running->shown.Reset();
    if (rawImage) rawImage->SetEnabled(true);
}

void EmbeddedSquareAdPlayer::OnHidden()
{
    if (running->isInOnDestroy) return;
    running->currentAd = nullptr;
    running->isShowingAd = false;
    if (rawImage) rawImage->SetEnabled(false);
}

void EmbeddedSquareAdPlayer::OnPointerClick(const Platform::PointerEventData&)
{
    Log::Info("[CP] Clicked an ad");
    // The local pointer matters: Click may hide the square, and OnHidden then clears currentAd
    // during the call.
    if (const auto ad = running->currentAd) ad->Click();
}

void EmbeddedSquareAdPlayer::OnDestroy()
{
    // Set before Hide, whose callback comes back into OnHidden; with the flag up, OnHidden leaves
    // the fields alone. The target is released only after Hide has stopped the player.
    running->isInOnDestroy = true;
    if (const auto ad = running->currentAd) {
        running->shown.Reset();
        if (!ad->IsDestroyed()) ad->Hide();
    }
    if (rawImage) rawImage->texture.clear();
    Platform::RenderTexture::ReleaseTemporary(running->renderTexture);
}

} // namespace Mirvalen::CrossPromo
