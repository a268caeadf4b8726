// Input: the engine-style static reading of the current InputSystem, for game code. Without an InputSystem every
// key reads up, every axis 0 and there are no touches.
//
//   // given: void Back();
//   if (Platform::Input::GetKeyDown(Platform::KeyCode::Escape)) Back();
//   float steer = Platform::Input::GetAxis("Horizontal");
//   for (const Platform::Touch& t : Platform::Input::Touches()) Use(t.position);
//
// Values hold for the whole frame (see input_system.h). Main thread only.
#pragma once

#include <string_view>
#include <vector>

#include "platform/input/input_system.h"

namespace Platform::Input {

bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
float GetAxis(std::string_view axisName);
const std::vector<Touch>& Touches();

} // namespace Platform::Input
