#pragma once
// The numbers of the program's sound events: the settings' sound table is keyed by
// them and every place that plays one names it here.

#include <cstdint>

namespace sound_id {
constexpr int32_t kOpen = 1001;
constexpr int32_t kClose = 1002;
constexpr int32_t kOverrideOn = 1003;
constexpr int32_t kOverrideOff = 1004;
constexpr int32_t kOverrideReminder = 1005;
constexpr int32_t kRoundRobin = 1006;
constexpr int32_t kClickPassingOn = 1007;
constexpr int32_t kClickPassingOff = 1008;
constexpr int32_t kRemovalAlert = 1009;
}  // namespace sound_id
