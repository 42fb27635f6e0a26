#pragma once
// A file's age as a cache judges it: from the moment the file was made.

#include <cstdint>
#include <optional>
#include <string>

// When the file at path was made, in seconds since 1970 (UTC); none when the file
// cannot be read.
std::optional<int64_t> file_created_seconds(const std::string& path);

// Counts the file as made now (a file just put in place of an older one).
bool file_mark_made_now(const std::string& path);
