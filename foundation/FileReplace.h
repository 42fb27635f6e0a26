#pragma once
// Writing a file in one step: the new content goes into a temporary file beside the
// old one, which then takes the old one's place. A crash or a full disk half-way
// leaves the old file as it was, never a truncated one.

#include <functional>
#include <string>

class DAR;

// Opens a temporary file beside path with mode, lets write fill it, makes it durable
// and puts it in place of path. False when any step failed; the temporary file is
// then removed and the file at path is untouched.
bool write_file_replacing(const std::string& path, const char* mode,
                          const std::function<bool(DAR&)>& write);
