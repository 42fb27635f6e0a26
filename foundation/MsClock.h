#pragma once
// Times on the wrapping 32-bit millisecond clock (timeGetTime and the like) are
// compared by their signed distance, which stays right across the 49-day wrap.

#include <cstdint>

// How many ms b lies after a (negative when before).
inline int32_t ms_after(uint32_t b, uint32_t a) { return static_cast<int32_t>(b - a); }
