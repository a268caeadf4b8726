/*
 * Hides and reshows one object; the flag makes a repeated call do nothing and changes even when
 * the reference is empty.
 */
#include "game/menus/turn_off_on_click.h"

namespace Rovanta {

void TurnOffOnClick::TurnOffObj()
{
    if (objectIsTurnedOff) return;
    if (auto object = objectToTurnOff) object->SetActive(false);
    objectIsTurnedOff = true;
}

void TurnOffOnClick::TurnOnObj()
{
    if (!objectIsTurnedOff) return;
    if (auto object = objectToTurnOff) object->SetActive(true);
    objectIsTurnedOff = false;
}

} // namespace Rovanta
