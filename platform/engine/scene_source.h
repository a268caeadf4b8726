// SceneSource: where the SceneManager gets scene content. The application installs one (content read from data
// files); the platform itself knows no scene.
//
//   class MySource : public Platform::SceneSource {
//       std::vector<std::string> SceneNames() const override { return {"Game"}; }
//       void BuildScene(const std::string& name, Platform::Scene scene) override { GameObject::Create("Ground"); }
//   };
#pragma once

#include <string>
#include <vector>

#include "platform/engine/scene.h"

namespace Platform {

class SceneSource {
public:
    virtual ~SceneSource() = default;

    // The scenes it can build, in build order (position = build index).
    virtual std::vector<std::string> SceneNames() const = 0;
    // Builds the root objects of `name` into `scene`. Objects made with GameObject::Create while this runs land in
    // `scene`; none of them gets a callback before this returns, then they are awakened together. An exception is
    // logged and leaves the scene with whatever was built.
    virtual void BuildScene(const std::string& name, Scene scene) = 0;
};

} // namespace Platform
