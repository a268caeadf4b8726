// LayerMatrix: which of the 32 collision layers touch which. Every pair collides until told otherwise; the matrix is
// symmetric, so ignoring (a, b) also ignores (b, a).
//
//   Platform::Physics::LayerMatrix layers;
//   layers.IgnoreLayerCollision(8, 9);           // layer 8 and layer 9 pass through each other
//   bool touch = layers.Collides(8, 9);          // false
//
// Layers outside 0..31 collide with nothing and cannot be changed.
#pragma once

#include <array>
#include <cstdint>

namespace Platform::Physics {

inline constexpr int kLayerCount = 32;

class LayerMatrix {
public:
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const { return !Collides(a, b); }
    bool Collides(int a, int b) const;
    // Bit i set when `layer` collides with layer i: a layer mask for casts made on behalf of `layer`.
    std::uint32_t MaskFor(int layer) const;

private:
    static bool Valid(int layer) { return layer >= 0 && layer < kLayerCount; }
    std::array<std::uint32_t, kLayerCount> rows = [] {
        std::array<std::uint32_t, kLayerCount> all{};
        all.fill(~std::uint32_t{0});
        return all;
    }();
};

} // namespace Platform::Physics
