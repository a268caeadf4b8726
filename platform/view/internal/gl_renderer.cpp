/*
 * Draws a frame in two passes over one GL context: first the lit triangles of a scene, then flat
 * quads for rectangles and text on top. The quads gather in a batch that shares one texture; Use
 * flushes it when the texture changes, and DrawCanvas flushes the rest. Text goes through an atlas
 * for each font and size, which GlyphOf fills as glyphs are first needed. DrawScene clears the
 * frame, so it has to run before DrawCanvas, and ReadPixels after both.
 */
#include "platform/view/internal/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "platform/log/engine_log.h"

namespace Platform::View::Internal {

namespace {

// Side of an atlas in texels; at one byte a texel, each font and size in use takes 1 MiB.
constexpr int AtlasSize = 1024;

// Positions and normals arrive in world space, so there is no model matrix and the whole scene
// fits in one draw call.
constexpr const char* ShapeVertexSource = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 color;
uniform mat4 viewProjection;
out vec3 worldNormal;
out vec4 baseColor;
void main() {
    gl_Position = viewProjection * vec4(position, 1.0);
    worldNormal = normal;
    baseColor = color;
})";

// The ambient gradient (sky above, equator at the sides, ground below) plus the sun's diffuse light.
constexpr const char* ShapeFragmentSource = R"(#version 330 core
in vec3 worldNormal;
in vec4 baseColor;
uniform vec3 towardSun;
uniform vec3 sunColor;
uniform vec3 sky;
uniform vec3 equator;
uniform vec3 ground;
out vec4 fragment;
void main() {
    vec3 n = normalize(worldNormal);
    vec3 ambient = n.y >= 0.0 ? mix(equator, sky, n.y) : mix(equator, ground, -n.y);
    vec3 light = ambient + sunColor * max(dot(n, towardSun), 0.0);
    fragment = vec4(baseColor.rgb * light, baseColor.a);
})";

// Maps pixels counted from the bottom left to clip space: on a screen 800 wide, x = 600 gives 600
// / 800 * 2 - 1 = 0.5. Both y axes point up, so nothing is flipped.
constexpr const char* UiVertexSource = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform vec2 screen;
out vec2 texel;
out vec4 tint;
void main() {
    gl_Position = vec4(position / screen * 2.0 - 1.0, 0.0, 1.0);
    texel = uv;
    tint = color;
})";

// Coverage in the red channel: 1 everywhere for rectangles, the glyph's for text.
constexpr const char* UiFragmentSource = R"(#version 330 core
in vec2 texel;
in vec4 tint;
uniform sampler2D coverage;
out vec4 fragment;
void main() {
    fragment = vec4(tint.rgb, tint.a * texture(coverage, texel).r);
})";

unsigned Compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("the view's shader does not compile: ") + log);
    }
    return shader;
}

unsigned Link(const char* vertex, const char* fragment)
{
    const GLuint program = glCreateProgram();
    const GLuint v = Compile(GL_VERTEX_SHADER, vertex);
    const GLuint f = Compile(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // A shader flagged for deletion lives on while it is attached, so the program keeps working
    // and frees both when it is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(program);
        throw std::runtime_error("the view's shaders do not link");
    }
    return program;
}

// Records the layout in the bound vertex array and ties it to the buffer bound to GL_ARRAY_BUFFER
// at this moment, so the caller must bind both first. GL takes the byte offset in the form of a
// pointer.
void Attribute(GLuint index, GLint count, GLsizei stride, std::size_t offset)
{
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

unsigned CoverageTexture(int width, int height, const std::uint8_t* bytes)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows come without padding; the default alignment of 4 would misread images whose width is
    // not a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, bytes);
    // A glyph's quad is as many pixels wide and high as its image has texels, so nearest sampling
    // keeps it sharp and takes nothing from its neighbours.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// The bytes of the UTF-8 sequence that `lead` opens; 0 for a byte that opens none.
int SequenceLength(unsigned char lead)
{
    // The count of leading one bits gives the length: 0xE2 >> 4 is 0xE, so three bytes. A
    // continuation byte such as 0x82 matches no case and yields 0.
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 0;
}

// The code points of UTF-8 `text`; a broken sequence reads as U+FFFD.
std::vector<char32_t> CodePoints(const std::string& text)
{
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = SequenceLength(lead);
        // A stray byte, or a sequence cut off by the end of the text, costs one replacement
        // character and one byte; the check also keeps the inner loop within the text.
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The shift leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. For E2 82 AC the point grows from 0x2 to 0x82 to 0x20AC, the euro sign.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        bool good = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            good = good && (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        out.push_back(good ? point : U'\uFFFD');
        // After a broken sequence only the lead is skipped, so E2 41 42 reads as U+FFFD, A, B and
        // the plain letters survive.
        i += good ? static_cast<std::size_t>(length) : 1;
    }
    return out;
}

} // namespace

GlRenderer::GlRenderer()
{
    shapeProgram = Link(ShapeVertexSource, ShapeFragmentSource);
    uiProgram = Link(UiVertexSource, UiFragmentSource);
    glGenVertexArrays(1, &shapeArray);
    glGenBuffers(1, &shapeBuffer);
    glBindVertexArray(shapeArray);
    glBindBuffer(GL_ARRAY_BUFFER, shapeBuffer);
    Attribute(0, 3, sizeof(ShapeVertex), offsetof(ShapeVertex, position));
    Attribute(1, 3, sizeof(ShapeVertex), offsetof(ShapeVertex, normal));
    Attribute(2, 4, sizeof(ShapeVertex), offsetof(ShapeVertex, color));
    glGenVertexArrays(1, &uiArray);
    glGenBuffers(1, &uiBuffer);
    glBindVertexArray(uiArray);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    Attribute(0, 2, sizeof(UiVertex), offsetof(UiVertex, x));
    Attribute(1, 2, sizeof(UiVertex), offsetof(UiVertex, u));
    Attribute(2, 4, sizeof(UiVertex), offsetof(UiVertex, color));
    glBindVertexArray(0);
    // A single texel of full coverage lets rectangles go through the same shader and batch as
    // text.
    const std::uint8_t full = 255;
    whiteTexture = CoverageTexture(1, 1, &full);
}

GlRenderer::~GlRenderer()
{
    for (auto& [key, atlas] : atlases) glDeleteTextures(1, &atlas.texture);
    glDeleteTextures(1, &whiteTexture);
    glDeleteBuffers(1, &uiBuffer);
    glDeleteVertexArrays(1, &uiArray);
    glDeleteBuffers(1, &shapeBuffer);
    glDeleteVertexArrays(1, &shapeArray);
    glDeleteProgram(uiProgram);
    glDeleteProgram(shapeProgram);
}

void GlRenderer::DrawScene(const ScenePicture& picture, int width, int height)
{
    glViewport(0, 0, width, height);
    // The black returned for a missing eye may be a temporary; binding it to this const reference
    // keeps it alive to the end of the function.
    const Color& clear = picture.hasEye ? picture.eye.clear : Color::Black();
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The clear above happens even with nothing to draw, so the canvases start on a fresh frame.
    if (!picture.hasEye || picture.triangles.empty()) return;
    float matrix[16];
    ViewProjection(picture.eye, height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f, matrix);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Opposite faces of a box are wound the same way, so culling by winding would drop half of
    // them.
    glDisable(GL_CULL_FACE);
    glUseProgram(shapeProgram);
    // GL_FALSE because ViewProjection already writes the matrix column by column, as GL expects
    // it.
    glUniformMatrix4fv(glGetUniformLocation(shapeProgram, "viewProjection"), 1, GL_FALSE, matrix);
    const Lighting& l = picture.lighting;
    glUniform3f(glGetUniformLocation(shapeProgram, "towardSun"), l.towardSun.x, l.towardSun.y, l.towardSun.z);
    glUniform3f(glGetUniformLocation(shapeProgram, "sunColor"), l.sun.r, l.sun.g, l.sun.b);
    glUniform3f(glGetUniformLocation(shapeProgram, "sky"), l.sky.r, l.sky.g, l.sky.b);
    glUniform3f(glGetUniformLocation(shapeProgram, "equator"), l.equator.r, l.equator.g, l.equator.b);
    glUniform3f(glGetUniformLocation(shapeProgram, "ground"), l.ground.r, l.ground.g, l.ground.b);
    glBindVertexArray(shapeArray);
    glBindBuffer(GL_ARRAY_BUFFER, shapeBuffer);
    // The triangles are replaced on each call and drawn once, hence the stream hint.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(picture.triangles.size() * sizeof(ShapeVertex)),
                 picture.triangles.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(picture.triangles.size()));
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
}

void GlRenderer::DrawCanvas(const DrawList& list, int width, int height, bool centredTexts)
{
    glViewport(0, 0, width, height);
    // Set before the loop, because Use may flush in the middle of it and Flush reads the size from
    // here.
    targetWidth = width;
    targetHeight = height;
    // Without a depth test the list order is the paint order: later commands cover earlier ones.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const DrawCommand& command : list) {
        if (command.kind == DrawCommand::Kind::Text) {
            AddText(command, centredTexts);
            continue;
        }
        // Sprites and textures are not loaded: an image draws as its tinted rectangle.
        const float c[4] = {command.color.r, command.color.g, command.color.b, command.color.a * command.alpha};
        const auto& k = command.corners;
        // Corners run bottom left, top left, top right, bottom right. The texture coordinates can
        // stay 0, since the white texture has one texel.
        const UiVertex bl{k[0].x, k[0].y, 0, 0, {c[0], c[1], c[2], c[3]}};
        const UiVertex tl{k[1].x, k[1].y, 0, 0, {c[0], c[1], c[2], c[3]}};
        const UiVertex tr{k[2].x, k[2].y, 0, 0, {c[0], c[1], c[2], c[3]}};
        const UiVertex br{k[3].x, k[3].y, 0, 0, {c[0], c[1], c[2], c[3]}};
        // Comes before the insert, so that quads waiting for another texture are drawn with their
        // own.
        Use(whiteTexture);
        batch.insert(batch.end(), {bl, tl, tr, bl, tr, br});
    }
    // Draws the last batch while blending is still on; nothing else would flush it.
    Flush();
    glDisable(GL_BLEND);
}

void GlRenderer::AddText(const DrawCommand& command, bool centred)
{
    auto& font = fonts[command.font];
    // A font that is not found stays null in the map, so the lookup runs again at the next text
    // that names it.
    if (!font) font = Text::FontRegistry::Find(command.font);
    if (!font) return;
    const int size = command.fontSize > 0 ? command.fontSize : font->FontSize();
    Atlas& atlas = atlases[{font.get(), size}];
    if (atlas.texture == 0) {
        // Uploads zeros because a texture created without data has undefined contents.
        const std::vector<std::uint8_t> empty(static_cast<std::size_t>(AtlasSize) * AtlasSize, 0);
        atlas.texture = CoverageTexture(AtlasSize, AtlasSize, empty.data());
    }
    // Lines split at line feeds, a line's height apart; each line's width is the sum of its glyphs' advances.
    std::vector<std::vector<char32_t>> lines(1);
    for (const char32_t point : CodePoints(command.text)) {
        if (point == U'\n') lines.emplace_back();
        else lines.back().push_back(point);
    }
    const float lineHeight = static_cast<float>(size) * 1.15f;
    const Rect& box = command.bounds;
    // y points up, so the first baseline lies 0.9 of the size below the top edge. With y = 100,
    // height 40 and size 20 that is 140 - 18 = 122; centring one line of height 23 lowers it by
    // (40 - 23) / 2 to 113.5.
    float baseline = box.y + box.height - static_cast<float>(size) * 0.9f;
    if (centred) baseline -= (box.height - lineHeight * static_cast<float>(lines.size())) * 0.5f;
    const float c[4] = {command.color.r, command.color.g, command.color.b, command.color.a * command.alpha};
    Use(atlas.texture);
    for (const auto& line : lines) {
        float penX = box.x;
        if (centred) {
            float lineWidth = 0.0f;
            // Measuring already puts the glyphs in the atlas, so the drawing loop below finds them
            // cached.
            for (const char32_t point : line)
                lineWidth += static_cast<float>(GlyphOf(*font, atlas, point, size).advance);
            // A line wider than the box gives a negative shift and overhangs equally on both
            // sides: 140 in a box of 100 starts 20 to the left.
            penX += (box.width - lineWidth) * 0.5f;
        }
        for (const char32_t point : line) {
            const Glyph& g = GlyphOf(*font, atlas, point, size);
            if (g.drawn && g.width > 0 && g.height > 0) {
                // left and top place the image relative to the pen and the baseline; top is its
                // upper edge, so the quad extends down from y1.
                const float x0 = penX + static_cast<float>(g.left), y1 = baseline + static_cast<float>(g.top);
                const float x1 = x0 + static_cast<float>(g.width), y0 = y1 - static_cast<float>(g.height);
                // The image's first row is its top one and was uploaded at v0, so v0 belongs to
                // the upper corners and v1 to the lower ones.
                const UiVertex bl{x0, y0, g.u0, g.v1, {c[0], c[1], c[2], c[3]}};
                const UiVertex tl{x0, y1, g.u0, g.v0, {c[0], c[1], c[2], c[3]}};
                const UiVertex tr{x1, y1, g.u1, g.v0, {c[0], c[1], c[2], c[3]}};
                const UiVertex br{x1, y0, g.u1, g.v1, {c[0], c[1], c[2], c[3]}};
                batch.insert(batch.end(), {bl, tl, tr, bl, tr, br});
            }
            penX += static_cast<float>(g.advance);
        }
        baseline -= lineHeight;
    }
}

const GlRenderer::Glyph& GlRenderer::GlyphOf(Text::Font& font, Atlas& atlas, char32_t codePoint, int size)
{
    if (auto found = atlas.glyphs.find(codePoint); found != atlas.glyphs.end()) return found->second;
    // The entry is stored before rendering, so a glyph that is missing, empty or without room is
    // not rendered again on every draw. References into a std::map stay valid as it grows, so
    // returning one is sound.
    Glyph& glyph = atlas.glyphs[codePoint];
    const auto image = font.RenderGlyph(codePoint, size);
    if (!image) return glyph;
    glyph.advance = image->advance;
    if (image->width <= 0 || image->height <= 0) return glyph;
    // Starts a new row when the image and its one-texel gap do not fit: at penX 1000 a width of 30
    // needs 1031 of 1024. The new row lies below the tallest glyph of the old one.
    if (atlas.penX + image->width + 1 > AtlasSize) {
        atlas.penX = 1;
        atlas.penY += atlas.rowHeight + 1;
        atlas.rowHeight = 0;
    }
    // A full atlas leaves later glyphs undrawn (their advance still counts).
    if (atlas.penY + image->height + 1 > AtlasSize || image->width + 2 > AtlasSize) return glyph;
    // Binding here bypasses Use, which does no harm because Flush binds the batch's texture
    // itself. Quads already batched keep their texels, since an upload goes to unused space.
    glBindTexture(GL_TEXTURE_2D, atlas.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, atlas.penX, atlas.penY, image->width, image->height, GL_RED, GL_UNSIGNED_BYTE,
                    image->coverage.data());
    glyph.drawn = true;
    glyph.width = image->width;
    glyph.height = image->height;
    glyph.left = image->left;
    glyph.top = image->top;
    constexpr float scale = 1.0f / AtlasSize;
    // Texels to the 0..1 range: an image 10 wide at penX 1 spans u from 1/1024 to 11/1024.
    glyph.u0 = static_cast<float>(atlas.penX) * scale;
    glyph.v0 = static_cast<float>(atlas.penY) * scale;
    glyph.u1 = static_cast<float>(atlas.penX + image->width) * scale;
    glyph.v1 = static_cast<float>(atlas.penY + image->height) * scale;
    atlas.penX += image->width + 1;
    atlas.rowHeight = std::max(atlas.rowHeight, image->height);
    return glyph;
}

void GlRenderer::Use(unsigned texture)
{
    // Flush draws with batchTexture, so it has to run before the new value is stored.
    if (texture != batchTexture) Flush();
    batchTexture = texture;
}

void GlRenderer::Flush()
{
    if (batch.empty()) return;
    const unsigned texture = batchTexture;
    const int width = targetWidth;
    const int height = targetHeight;
    glUseProgram(uiProgram);
    // At least 1, because the vertex shader divides by the screen size.
    glUniform2f(glGetUniformLocation(uiProgram, "screen"), static_cast<float>(std::max(width, 1)),
                static_cast<float>(std::max(height, 1)));
    glUniform1i(glGetUniformLocation(uiProgram, "coverage"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(uiArray);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(UiVertex)), batch.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.size()));
    glBindVertexArray(0);
    batch.clear();
}

std::vector<std::uint8_t> GlRenderer::ReadPixels(int width, int height) const
{
    // A negative size counts as 0 and yields an empty result without touching GL.
    const auto w = static_cast<std::size_t>(std::max(width, 0));
    const auto h = static_cast<std::size_t>(std::max(height, 0));
    std::vector<std::uint8_t> pixels(w * h * 4);
    if (pixels.empty()) return pixels;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads the frame being drawn, so call this before the buffers are swapped; after a swap the
    // back buffer's contents are undefined.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

} // namespace Platform::View::Internal
