#pragma once
// The UI model: everything a screen or HUD component reads and writes.
#include "platform/runtime/ui_assets.hpp"
#include "platform/runtime/ui_canvas.hpp"
#include "platform/runtime/ui_controls.hpp"
#include "platform/runtime/ui_event.hpp"
#include "platform/runtime/ui_graphics.hpp"
