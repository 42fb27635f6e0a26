#pragma once
// The address of the message-of-the-day page on the program's service, fixed when
// the program is built (CMake's VANTRELL_MOTD_URL).

#ifndef VANTRELL_MOTD_URL
#define VANTRELL_MOTD_URL "http://motd.vantrell.example/motd.html"
#endif

inline constexpr const char* kMotdAddress = VANTRELL_MOTD_URL;
