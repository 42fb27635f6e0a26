#pragma once
// The file dialogs of the program: Open and Save from a filter whose last character
// separates its parts ("Keymaps|*.kcl|All Files|*.*|||") and a default extension.
// One starting folder is remembered for the whole process: the current folder at
// first, then the folder of the last file chosen.

#include <windows.h>

#include <string>

class FileChooser {
 public:
  // The chosen path; empty when the user cancelled. A failure of the dialog itself
  // is shown in a message box.
  static std::string open(HWND owner, const std::string& filter, const std::string& extension);
  static std::string save(HWND owner, const std::string& filter, const std::string& extension);

 private:
  static std::string run(HWND owner, const std::string& filter, const std::string& extension, bool save);
};
