#pragma once

// The terminal's mouse modes: only none; mouse events are never reported to the device.
enum class MouseMode { MouseModeNone };
