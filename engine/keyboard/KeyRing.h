#pragma once
// The ring between the keyboard hook and the input thread: at most 255 key events.

#include "engine/keyboard/KeyRingEntry.h"
#include "foundation/HookRing.h"

using KeyRing = HookRing<KeyRingEntry, 256>;
