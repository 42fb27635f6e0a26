#pragma once
// What the About box's and the About panel's link opens: the product's home page
// when the build names one (CMake's VANTRELL_HOME_URL), otherwise the user guide
// that ships beside the program.

#include <string>

class HomeAddress {
 public:
  static constexpr const char* kUserGuide = "userguide.html";

  // The build's address, or programFolder\userguide.html.
  static std::string of(const std::string& programFolder);
};
