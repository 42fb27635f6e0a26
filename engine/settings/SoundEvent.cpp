#include "engine/settings/SoundEvent.h"

SoundEvent::SoundEvent(int32_t id, const char* caption)
    : caption_(caption ? caption : ""), id_(id) {}

SoundEvent::~SoundEvent() = default;
