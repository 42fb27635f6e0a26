#pragma once
// Joining a folder and a name with the system's separator ("\\" on Windows, where
// the program's files live beside the executable; "/" elsewhere, for the tests).

#include <string>

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// folder + separator + name; an empty folder gives the name alone (a path relative
// to the current folder rather than one at the root).
inline std::string ka_path_join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  std::string path = folder;
  path += kPathSeparator;
  path += name;
  return path;
}
