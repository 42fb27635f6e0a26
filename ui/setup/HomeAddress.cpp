#include "ui/setup/HomeAddress.h"

#ifndef VANTRELL_HOME_URL
#define VANTRELL_HOME_URL ""
#endif

std::string HomeAddress::of(const std::string& programFolder) {
  const std::string built = VANTRELL_HOME_URL;
  if (!built.empty()) return built;
  if (programFolder.empty()) return kUserGuide;
  const char last = programFolder.back();
  return programFolder + (last == '\\' || last == '/' ? "" : "\\") + kUserGuide;
}
