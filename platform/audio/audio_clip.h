// AudioClip: a sound as content names it: a name and its length. Nothing is decoded headless; sources keep the clip
// so that tests (and a later view) read what would be heard.
//
//   {"clip": {"name": "engine_low_accel", "length": 2.5}}
//   Platform::AudioClip siren{"siren", 1.2f};
//   bool none = Platform::AudioClip{}.IsEmpty();
#pragma once

#include <string>

namespace Platform {

struct AudioClip {
    std::string name;    // empty: no clip
    float length = 0.0f; // s, >= 0

    bool IsEmpty() const { return name.empty(); }
    friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

} // namespace Platform
