// Color: a colour with alpha, each channel a float in 0..1 (values outside are kept, as the engine keeps them).
//
//   Platform::Color tint{1.0f, 0.5f, 0.0f, 0.8f};
//   tint.a = 0.0f;                                   // fully transparent
//   Use(Platform::Color::White());
#pragma once

namespace Platform {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    friend constexpr bool operator==(Color, Color) = default;
};

} // namespace Platform
