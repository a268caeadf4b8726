// TextMesh: the stand-in for a text drawn in the 3D scene (a coin's "+5", a level's goal). Nothing is drawn
// headless; the text is kept so that it can be checked. The view draws it at its object's position facing the eye,
// in white, a line 1 m tall, over the scene.
//
//   auto& label = object.AddComponent<Platform::TextMesh>();
//   label.text = "+5";
//   {"type": "Platform.TextMesh", "text": "Reach the Parking"}
//
// Main thread only.
#pragma once

#include <string>

#include "platform/engine/component.h"

namespace Platform {

class TextMesh final : public Component {
public:
    std::string text; // UTF-8
};

} // namespace Platform
