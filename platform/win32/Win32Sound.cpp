#include "platform/win32/Win32Sound.h"

#include <windows.h>

#include <mmsystem.h>

bool Win32Sound::play(const std::string& file, uint32_t flags) {
  return PlaySoundA(file.c_str(), nullptr, flags) != FALSE;
}

void Win32Sound::beep(uint32_t type) { MessageBeep(type); }
