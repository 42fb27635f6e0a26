#pragma once
// What the settings file can hold in a value the user typed, checked where it is
// entered. Every value is one line of the file, so no text holds a line break; a
// text written between single quotes cannot hold a quote of its own; a game
// account's e-mail is read back as one word, and its sub account after the blank
// that follows the e-mail (white space at its start would be read as part of that
// blank); "0" is the file's word for no e-mail or sub account.

#include <cstdint>
#include <string>

// A value a panel cannot apply: the control to put the focus on and why.
struct FieldProblem {
  int id = 0;  // 0: nothing is wrong
  std::string message;
  explicit operator bool() const { return id != 0; }
};

namespace field_rules {

enum class Kind {
  kPlain,   // a line of text
  kQuoted,  // written between single quotes
  kWord,    // read back as one word: no white space, no quotes
  kEmail,   // a game account's e-mail: a word, and not "0"
  kSubAccount,  // a game account's sub account: quoted, no white space first, not "0"
};

// Null when the text may be stored; otherwise what it cannot hold.
const char* refusal(const std::string& text, Kind kind);
// A problem for control id (labelled label in the message) when text cannot be stored.
FieldProblem check(int id, const char* label, const std::string& text, Kind kind);

// A whole number of decimal digits (an optional minus sign first); false for
// anything else, an empty text included.
bool wholeNumber(const std::string& text, int64_t& out);
// The number as a numbers-only field gives it: leading digits, 0 when there are none.
int64_t leadingNumber(const std::string& text);
int64_t clamp(int64_t value, int64_t low, int64_t high);

}  // namespace field_rules
