#pragma once
// A dialog built from a dialog resource, with the toolkit's value binding (bound
// edit and combo boxes show their objects and give the user's text back when they
// lose the focus or their selection changes) and a command table (a function per
// notification code << 16 | control id). Escape and Enter do not close a panel
// unless a command says so. Derived dialogs build their controls in build(),
// undo it in teardown(), and see every other message in handle().
//
// Bound values may change on any thread: the panel posts itself the refresh.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "widgets/BindingTable.h"

class KaObject;

class KaDialogPanel {
 public:
  // Posted with the control id whose bound value changed.
  static constexpr UINT kRefreshBound = WM_APP + 1;

  explicit KaDialogPanel(int resourceId);
  virtual ~KaDialogPanel();
  KaDialogPanel(const KaDialogPanel&) = delete;
  KaDialogPanel& operator=(const KaDialogPanel&) = delete;

  // A modeless panel; null when the resource cannot be made into a window.
  HWND create(HWND parent);
  // A modal dialog: the result it ended with, -1 when it could not be made.
  INT_PTR runModal(HWND parent);
  // Ends a modal dialog with result, or destroys a modeless one.
  void end(INT_PTR result);
  HWND handle() const { return hwnd_; }

  int bind(KaObject* object, int id) { return bindings_.bind(object, id); }
  int unbind(KaObject* object, int id) { return bindings_.unbind(object, id); }
  // f runs for WM_COMMAND with wParam == key (a button's click: its id alone).
  void onCommand(uint32_t key, std::function<void()> f) { commands_[key] = std::move(f); }

  void show();
  void hide();
  void close() { PostMessageA(hwnd_, WM_CLOSE, 0, 0); }
  bool visible() const { return visible_; }

 protected:
  virtual void build() {}
  virtual void teardown() {}
  virtual void onShow() {}
  virtual void onHide() {}
  // Every message the panel does not handle itself; set handled and return the
  // dialog procedure's result to take it.
  virtual INT_PTR handle(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) { return 0; }
  // A control's text, as the user left it.
  std::string controlText(int id) const;
  // From build(): the dialog sets no keyboard focus as it starts, so that one shown
  // without activation stays behind the window that has the keyboard.
  void leaveFocusAlone() { focusOnStart_ = false; }

  BindingTable bindings_;

 private:
  static INT_PTR CALLBACK dialogProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR dispatch(UINT message, WPARAM wparam, LPARAM lparam);
  bool command(WPARAM wparam);
  void refreshControl(int id);
  static bool selectItem(HWND box, const std::string& text);

  int resourceId_;
  HWND hwnd_ = nullptr;
  bool modal_ = false;
  bool visible_ = false;
  bool focusOnStart_ = true;
  std::map<uint32_t, std::function<void()>> commands_;
};
