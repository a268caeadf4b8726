// Sprite and IconImage: the vehicle icons the offer and crash screens show. Nothing is drawn headless; the image
// keeps the sprite and the size a renderer would use.
//
//   // given: IconImage& image; Vehicle vehicle;
//   {"vehicleIcon": {"name": "icon_car_sport", "width": 128, "height": 64}}
//   image.sprite = vehicle.vehicleIcon;
//   image.SetNativeSize();                  // 128 x 64
#pragma once

#include <string>

#include "platform/engine/component.h"

namespace Rovanta {

struct Sprite {
    std::string name;   // empty: no sprite
    float width = 0.0f;  // native size, px
    float height = 0.0f;
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

class IconImage : public Platform::Component {
public:
    Sprite sprite;
    float width = 0.0f; // px
    float height = 0.0f;

    void SetNativeSize()
    {
        width = sprite.width;
        height = sprite.height;
    }
};

} // namespace Rovanta
