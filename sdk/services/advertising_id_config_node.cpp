/*
 * Gives both editor configuration nodes a freshly generated identifier at construction, so two
 * nodes do not share one.
 */
#include "sdk/services/advertising_id_config_node.h"

#include <random>

namespace Mirvalen::Advertisements {

namespace {

// A random identifier in the 36-character hyphenated lower-case form.
std::string RandomGuidText()
{
    std::random_device device;
    std::mt19937_64 engine(device());
    std::uniform_int_distribution<unsigned> nibble(0, 15);
    std::string text;
    for (int i = 0; i < 32; ++i) {
        // Hyphens go in before digits 8, 12, 16 and 20, giving groups of 8-4-4-4-12: 32 digits
        // plus 4 hyphens make 36 characters.
        if (i == 8 || i == 12 || i == 16 || i == 20) text += '-';
        unsigned value = nibble(engine);
        if (i == 12) value = 4;                      // version 4
        // Keeps the two low bits and sets the top one: 13 becomes 8 | 1 = 9, so this digit is 8,
        // 9, a or b.
        if (i == 16) value = 8 | (value & 3);        // variant 10xx
        text += "0123456789abcdef"[value];
    }
    return text;
}

} // namespace

AdvertisingIdConfigNode::AdvertisingIdConfigNode() : editorAdvertisingId(RandomGuidText()) {}

AdvertisementsConfigNode::AdvertisementsConfigNode()
    : editorAdvertisementIdentifierStatus{RandomGuidText(), {}, true}
{
}

} // namespace Mirvalen::Advertisements
