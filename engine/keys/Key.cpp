#include "engine/keys/Key.h"

#include <cstdio>
#include <cstring>

#include "foundation/TextCase.h"

namespace {

// A label keeps at most this many characters (a 512-character buffer with its NUL).
constexpr size_t kTextBuffer = 512;

struct KeyName {
  uint32_t code;
  const char* name;
};

// Searched in order; the first entry with a code wins, so the later entries that
// repeat a code (HANGEUL, HANGUL, KANJI, the second MBUTTON) are never shown.
constexpr KeyName kKeyNames[] = {
    {3, "CANCEL"},      {4, "MBUTTON"},    {8, "BACK"},         {9, "TAB"},
    {12, "CLEAR"},      {13, "RETURN"},    {16, "SHIFT"},       {17, "CONTROL"},
    {18, "MENU"},       {19, "PAUSE"},     {20, "CAPITAL"},     {21, "KANA"},
    {21, "HANGEUL"},    {21, "HANGUL"},    {23, "JUNJA"},       {24, "FINAL"},
    {25, "HANJA"},      {25, "KANJI"},     {27, "ESCAPE"},      {28, "CONVERT"},
    {29, "NONCONVERT"}, {30, "ACCEPT"},    {31, "MODECHANGE"},  {32, "SPACE"},
    {33, "PRIOR"},      {34, "NEXT"},      {35, "END"},         {36, "HOME"},
    {37, "LEFT"},       {38, "UP"},        {39, "RIGHT"},       {40, "DOWN"},
    {41, "SELECT"},     {42, "PRINT"},     {43, "EXECUTE"},     {44, "SNAPSHOT"},
    {45, "INSERT"},     {46, "DELETE"},    {47, "HELP"},        {91, "LWIN"},
    {92, "RWIN"},       {93, "APPS"},      {96, "NUMPAD0"},     {97, "NUMPAD1"},
    {98, "NUMPAD2"},    {99, "NUMPAD3"},   {100, "NUMPAD4"},    {101, "NUMPAD5"},
    {102, "NUMPAD6"},   {103, "NUMPAD7"},  {104, "NUMPAD8"},    {105, "NUMPAD9"},
    {106, "MULTIPLY"},  {107, "ADD"},      {108, "SEPARATOR"},  {109, "SUBTRACT"},
    {110, "DECIMAL"},   {111, "DIVIDE"},   {112, "F1"},         {113, "F2"},
    {114, "F3"},        {115, "F4"},       {116, "F5"},         {117, "F6"},
    {118, "F7"},        {119, "F8"},       {120, "F9"},         {121, "F10"},
    {122, "F11"},       {123, "F12"},      {124, "F13"},        {125, "F14"},
    {126, "F15"},       {127, "F16"},      {128, "F17"},        {129, "F18"},
    {130, "F19"},       {131, "F20"},      {132, "F21"},        {133, "F22"},
    {134, "F23"},       {135, "F24"},      {160, "LSHIFT"},     {161, "RSHIFT"},
    {162, "LCTRL"},     {163, "RCTRL"},    {144, "NUMLOCK"},    {145, "SCROLL"},
    {1, "LBUTTON"},     {2, "RBUTTON"},    {4, "MBUTTON"},      {5, "XBUTTON1"},
    {6, "XBUTTON2"},    {189, "MINUS"},    {187, "EQUALS"},     {190, "PERIOD"},
    {188, "COMMA"},     {186, "SEMICOLON"}, {191, "SLASH"},     {192, "TILDE"},
    {219, "LBRACKET"},  {220, "BACKSLASH"}, {221, "RBRACKET"},  {222, "QUOTE"},
    {512, "WHEEL_BACK"}, {256, "WHEEL_FORWARD"},
};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == 106);

struct ModifierName {
  int32_t bit;
  const char* prefix;
};

constexpr ModifierName kModifierNames[] = {
    {Key::kLShift, "LSHIFT+"}, {Key::kRShift, "RSHIFT+"}, {Key::kLCtrl, "LCTRL+"},
    {Key::kRCtrl, "RCTRL+"},   {Key::kLAlt, "LALT+"},     {Key::kRAlt, "RALT+"},
};

const char* table_name(uint32_t code) {
  for (const KeyName& k : kKeyNames) {
    if (k.code == code) return k.name;
  }
  return nullptr;
}

std::string code_name(uint32_t code) {
  if (const char* n = table_name(code)) return n;
  char buf[16];
  if (code >= 33 && code <= 127) std::snprintf(buf, sizeof buf, "%c", static_cast<char>(code));
  else std::snprintf(buf, sizeof buf, "k(%04x)", code);
  return buf;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

Key::Key(uint32_t code, uint32_t second, int32_t modifiers, const char* text)
    : code_(code), second_(second), modifiers_(modifiers) {
  if (text) set_text(text);
}

Key::Key(const char* text) : second_(kHotstringBit) { set_text(text); }

const KaString& Key::text() const {
  static const KaString kNone;
  return text_ ? *text_ : kNone;
}

void Key::set_text(const char* text) {
  if (!text) {
    text_.reset();
    return;
  }
  // Copy first: text may be this key's own label.
  char buf[kTextBuffer];
  size_t n = strnlen(text, kTextBuffer - 1);
  std::memcpy(buf, text, n);
  while (n > 0 && blank(buf[n - 1])) --n;
  buf[n] = '\0';
  if (n == 0) {
    text_.reset();
    return;
  }
  code_ = 0;
  second_ = kHotstringBit;
  text_ = std::make_shared<const KaString>(buf);
}

// Labels are read without their strings' gates: a label never changes, and one
// label is shared by keys on several threads.
bool Key::operator==(const Key& other) const {
  if (code_ == other.code_ && modifiers_ == other.modifiers_) return true;
  return text_ && !text_->empty() && other.text_ && ka_stricmp(text_->c_str(), other.text_->c_str()) == 0;
}

bool Key::operator<(const Key& other) const {
  if (code_ != other.code_) return code_ < other.code_;
  if (second_ != other.second_) return second_ < other.second_;
  // A key from the hook carries its message parameter as the second number, which
  // is the same with or without Shift: the modifiers keep F1 and Shift+F1 apart.
  if (modifiers_ != other.modifiers_) return modifiers_ < other.modifiers_;
  return KaString::order(text_ ? text_->text() : nullptr, other.text_ ? other.text_->text() : nullptr) < 0;
}

std::string Key::name() const {
  if (hotstring()) return text().c_str();
  if (code_ == 0 && modifiers_ == 0) return "<NULL>";
  std::string out;
  for (const ModifierName& m : kModifierNames) {
    if (modifiers_ & m.bit) out += m.prefix;
  }
  return out + code_name(code_);
}
