#pragma once
// What a hyperlink does when clicked, without a window: the address opened by the
// shell; when that fails, by the program the system opens ".htm" files with (its
// command line cut at the file's placeholder, the address after it); when that
// fails too, the user is told why in the system's words for the error's code.

#include <functional>
#include <string>

class LinkOpener {
 public:
  static constexpr const char* kFailureHead = "Unable to open hyperlink:\n\n";

  // The system's side: each returns the system's code (more than 32 for the shell,
  // more than 31 for running a command line: success; else the error's code).
  struct System {
    std::function<int(const std::string& address)> shellOpen;
    // The command line ".htm" files open with, empty when there is none.
    std::function<std::string()> htmCommand;
    std::function<int(const std::string& commandLine)> run;
  };
  struct Outcome {
    bool opened = false;
    int code = 0;         // the last attempt's code
    std::string message;  // for the user, when not opened
  };

  static Outcome open(const std::string& address, const System& system);
  // The association's command line up to its placeholder %1 (to the quote before
  // it when it is quoted; the whole line when it has none), then a blank and the
  // address, quoted when it holds a blank (a file beside the program may lie in a
  // folder with blanks in its name).
  static std::string commandFor(const std::string& association, const std::string& address);
  // The system's words for an error code of opening a file.
  static std::string reason(int code);
};
