// The About link's address in a build that names none: the user guide in the
// program's folder.
#include "ui/setup/HomeAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(HomeAddress, WithoutABuildAddressTheUserGuideBesideTheProgram) {
  struct Case {
    const char* folder;
    const char* address;
  } cases[] = {
      {"C:\\Program Files\\vantrell", "C:\\Program Files\\vantrell\\userguide.html"},
      {"C:\\games\\", "C:\\games\\userguide.html"},
      {"", "userguide.html"},
  };
  for (const Case& c : cases) EXPECT_EQ(HomeAddress::of(c.folder), c.address) << c.folder;
}

}  // namespace
