// Graphic: the base of what an interface object draws — a colour with alpha, a material and whether pointers hit it.
// Image draws a sprite (or a plain rectangle without one), RawImage a texture, Text a string at a font size. Each
// needs a RectTransform on its object and draws inside that rectangle; turning the component off (SetEnabled) hides
// it and takes it out of pointer hits.
//
//   // given: Platform::GameObject& button; Platform::GameObject& caption;
//   auto& image = button.AddComponent<Platform::UI::Image>();
//   image.sprite = "Ui/ButtonGreen";
//   image.color.a = 0.5f;
//   auto& label = caption.AddComponent<Platform::UI::Text>();
//   label.text = "PLAY";
//   label.fontSize = 48;
//
// The content fields are plain members, read when the canvas lists what it draws (canvas.h). An empty material
// means the default interface material. Main thread only.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/math/color.h"
#include "platform/ui/draw_list.h"

namespace Platform {
class RectTransform;
}

namespace Platform::UI {

class Graphic : public Component {
public:
    static constexpr const char* DefaultMaterial = "Default UI Material";

    Color color;
    std::string material;
    bool raycastTarget = true;

    const std::string& MaterialForRendering() const;
    RectTransform* GetRectTransform() const;
    // Appends what this graphic draws, with `groupAlpha` from the enclosing canvas groups.
    void AppendTo(DrawList& list, float groupAlpha) const;

protected:
    Graphic() = default;
    virtual void Describe(DrawCommand& command) const = 0;
};

class Image final : public Graphic {
public:
    std::string sprite;
    // The filled part of a filled image (a progress bar), 0 to 1.
    float fillAmount = 1.0f;

protected:
    void Describe(DrawCommand& command) const override;
};

class RawImage final : public Graphic {
public:
    std::string texture;

protected:
    void Describe(DrawCommand& command) const override;
};

class Text final : public Graphic {
public:
    std::string text;
    std::string font = "Arial";
    int fontSize = 14;

protected:
    void Describe(DrawCommand& command) const override;
};

} // namespace Platform::UI
