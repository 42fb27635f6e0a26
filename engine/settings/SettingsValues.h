#pragma once
// The value formats of the settings file, shared by the settings object and the
// records it loads (commands, regions, clickers, sounds): key values, flags,
// numbered key names and a few text helpers. Numbers are written as Windows writes
// "%ld" (32 bits), so a file reads the same wherever it was written.

#include <cstdint>
#include <string>

#include "engine/keys/Key.h"
#include "foundation/TextCase.h"

// "code.bits": the virtual-key code and the modifier bits; "0.0" is unset.
std::string key_text(const Key& key);
// A key value read with "%ld.%ld": the second number is both the key's second number
// and its modifier bits. What does not scan stays 0, so garbage gives an unset key.
Key key_from_text(const char* text);
// The three numbers of a key, "code.second.modifiers", for "(%ld.%ld.%ld)" forms.
std::string key_triple(const Key& key);

const char* flag_text(bool on);
std::string number_text(int64_t n);

// prefix + index written with "%0<digits>ld" ("key_07", "bump_012", "key_123").
std::string indexed_key(const char* prefix, int32_t index, int digits = 2);

// The first position of needle in text ignoring case, or npos.
size_t find_nocase(const std::string& text, const char* needle);
// The first what in text ignoring case replaced by with; nothing when there is none.
void replace_first_nocase(std::string& text, const char* what, const char* with);
// Trailing blanks removed.
std::string trim_right(const std::string& text);
