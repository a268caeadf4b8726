// EmptySceneSource: the scene source the application installs until content exists: one empty scene, "Game".
//
//   engine.Scenes().SetSceneSource(std::make_unique<Rovanta::EmptySceneSource>());
//   engine.Scenes().LoadScene("Game");
#pragma once

#include <string>
#include <vector>

#include "platform/engine/scene_source.h"

namespace Rovanta {

class EmptySceneSource final : public Platform::SceneSource {
public:
    std::vector<std::string> SceneNames() const override { return {"Game"}; }
    void BuildScene(const std::string&, Platform::Scene) override {}
};

} // namespace Rovanta
