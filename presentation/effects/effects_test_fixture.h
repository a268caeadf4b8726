// The effects tests' clean start: a framework with the real host service (effects play on it), the content and
// effects types registered as the application registers them, and helpers that build effects on a screen canvas.
#pragma once

#include <memory>
#include <string>

#include "core/content/content_types.h"
#include "core/host/register_host_types.h"
#include "core/host/scriptlet_host_service.h"
#include "core/services/core.h"
#include "core/services/register_service_types.h"
#include "platform/ui/canvas_group.h"
#include "presentation/effects/effect.h"
#include "presentation/effects/register_effects_types.h"
#include "testing/framework/clean_framework.h"
#include "testing/screen_rects.h"

namespace Mirvalen::Effects::TestSupport {

class EffectsTest : public Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        RegisterServiceTypes(Registry());
        Vantle::RegisterHostTypes(Registry());
        Content::RegisterContentTypes(Registry());
        RegisterEffectsTypes(Registry());
        Frame();
        host = std::make_shared<Vantle::ScriptletHostService>();
        host->Initialize();
        Core::SetScriptletHost(host);
    }
    void TearDown() override
    {
        if (host->IsInitialized()) host->Deinitialize();
    }

    // An effect with a straight-line curve and one alpha effector from 0 to 1, on a panel with a canvas group.
    Effect& FadeIn(Platform::GameObject& object, float seconds = 1.0f)
    {
        fadeGroup = &object.AddComponent<Platform::CanvasGroup>();
        auto& effect = object.AddComponent<Effect>();
        effect.data.mainEffectCurve = Platform::AnimationCurve::Linear(0, 0, 1, 1);
        effect.data.effectorData = {AlphaEffectorData::Make(0, 1)};
        effect.data.behaviour = {BehaviourData{}};
        effect.durationTime = seconds;
        return effect;
    }
    Platform::GameObject& Panel(const std::string& name = "Panel")
    {
        return Testing::ScreenRect(name, Canvas(), {960, 540}, {200, 100});
    }
    Platform::GameObject& Canvas()
    {
        if (!canvas) canvas = &Testing::ScreenCanvas();
        return *canvas;
    }
    float Alpha() const { return fadeGroup->alpha; }

    std::shared_ptr<Vantle::ScriptletHostService> host;
    Platform::CanvasGroup* fadeGroup = nullptr;
    Platform::GameObject* canvas = nullptr;
};

} // namespace Mirvalen::Effects::TestSupport
