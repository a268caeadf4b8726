// The OpenGL 3.3 core side of the view: draws a ScenePicture (lit shapes, depth-tested) and then the canvases' draw
// lists (rectangles, images as tinted rectangles, texts from the fonts' glyph images) in screen pixels. Needs a
// current GL context for its whole life.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/font.h"
#include "platform/ui/draw_list.h"
#include "platform/view/internal/scene_shapes.h"

namespace Platform::View::Internal {

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void DrawScene(const ScenePicture& picture, int width, int height);
    // Texts are left-aligned from their rectangle's top, or with `centredTexts` centred in it (the scene's texts).
    void DrawCanvas(const DrawList& list, int width, int height, bool centredTexts = false);
    // The frame as RGBA bytes, rows from the bottom.
    std::vector<std::uint8_t> ReadPixels(int width, int height) const;

private:
    struct UiVertex {
        float x, y, u, v;
        float color[4];
    };
    struct Glyph {
        bool drawn = false;
        int width = 0, height = 0, left = 0, top = 0, advance = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };
    // The glyphs of one font at one size, packed in rows into one coverage texture.
    struct Atlas {
        unsigned texture = 0;
        int penX = 1, penY = 1, rowHeight = 0;
        std::map<char32_t, Glyph> glyphs;
    };

    const Glyph& GlyphOf(Text::Font& font, Atlas& atlas, char32_t codePoint, int size);
    void AddText(const DrawCommand& command, bool centred);
    // Batches quads while they share a texture; a new texture draws what was batched first.
    void Use(unsigned texture);
    void Flush();

    unsigned shapeProgram = 0, uiProgram = 0;
    unsigned shapeArray = 0, shapeBuffer = 0, uiArray = 0, uiBuffer = 0;
    unsigned whiteTexture = 0;
    std::vector<UiVertex> batch;
    unsigned batchTexture = 0;
    int targetWidth = 0, targetHeight = 0;
    std::map<std::pair<const Text::Font*, int>, Atlas> atlases;
    // Fonts by name, kept so the atlases' keys stay valid.
    std::map<std::string, std::shared_ptr<Text::Font>> fonts;
};

} // namespace Platform::View::Internal
