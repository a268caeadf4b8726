/*
 * Keeps one 32-bit row per layer and edits both rows of a pair together, so a lookup needs to read
 * only one.
 */
#include "platform/physics/layer_matrix.h"

namespace Platform::Physics {

void LayerMatrix::IgnoreLayerCollision(int a, int b, bool ignore)
{
    if (!Valid(a) || !Valid(b)) {
        return;
    }
    const std::uint32_t bitA = std::uint32_t{1} << a;
    const std::uint32_t bitB = std::uint32_t{1} << b;
    if (ignore) {
        rows[a] &= ~bitB;
        rows[b] &= ~bitA;
    } else {
        rows[a] |= bitB;
        rows[b] |= bitA;
    }
}

bool LayerMatrix::Collides(int a, int b) const
{
    // The range check comes first because shifting by a negative count or past the width is
    // undefined.
    return Valid(a) && Valid(b) && (rows[a] >> b & 1u) != 0;
}

std::uint32_t LayerMatrix::MaskFor(int layer) const { return Valid(layer) ? rows[layer] : 0; }

} // namespace Platform::Physics
