#pragma once
// A minimal window of the program's own (no dialog library): it registers its
// window class once, creates one window, routes the window's messages to callback
// lists (its message table), double-buffers its painting, and shows, hides and
// moves the window. The object outlives its window and can make a new one.
//
// A window belongs to the thread that creates it: every call but the constructor
// and the destructor runs on that thread, which must pump its messages.

#include <windows.h>

#include <string>

#include "foundation/CallbackMap.h"
#include "foundation/MsgCB.h"

class MsgArgs;

class WnCore {
 public:
  // A new window's back buffer until its first WM_SIZE.
  static constexpr int kDefaultSize = 100;

  WnCore(const char* className, const char* title, HWND parent, DWORD style, HMENU menu, DWORD exStyle,
         DWORD rasterOp);
  virtual ~WnCore();
  WnCore(const WnCore&) = delete;
  WnCore& operator=(const WnCore&) = delete;

  // 0, or -1 when the window cannot be made; 0 at once when it exists. A null
  // parent means the stored one. The new window is made hidden at its first place
  // (whatever its style says), never shown before it is asked to be: a window shown
  // and hidden at once flashes on the screen, and under Wine its hiding waits some
  // two seconds for a window manager.
  int create(HWND parent = nullptr);
  void close();
  // 0 when the window was visible before, -1 when it was hidden or there is none.
  int hide();
  // -1 without a window or when it was visible before, else 0.
  int show(int command);
  // Without a window -1; a hidden window is shown first. 0, or -2 when the system refused.
  int moveTo(int x, int y);
  int moveToRect(const RECT& r);
  // Topmost at the place, shown and not activated: 1, or -1 without a window.
  int place(int x, int y, int width, int height);
  void redraw();
  bool isWindow() const { return hwnd_ != nullptr && IsWindow(hwnd_); }
  HWND parent() const { return parent_; }
  void setParent(HWND parent) { parent_ = parent; }

  HWND handle() const { return hwnd_; }
  bool visible() const { return visible_; }
  int width() const { return width_; }
  int height() const { return height_; }
  ATOM atom() const { return atom_; }
  // The message table: per message, a list fired with [window, message, wParam,
  // lParam, pointer to the LRESULT]; a result with bit 15 set (or no list) leaves
  // the message to the system.
  CallbackMap& messages() { return messages_; }
  // Fired while painting with [pointer to the memory device context, pointer to the rectangle].
  MsgCB& paintList() { return paintList_; }

 protected:
  virtual void onCreated() {}
  virtual void paint(HDC dc, const RECT& r);
  virtual void prepare();
  virtual void attach();
  virtual void detach();
  virtual void drawBackground(HDC dc, const RECT& r);
  virtual void createBackBuffer();
  virtual void freeGdi();
  // False when the class is known already (or cannot be registered).
  virtual bool registerClass();

  int onClose(MsgArgs* args);
  int onSize(MsgArgs* args);
  void destroyWindow();

  std::string className_;
  std::string title_;
  HWND parent_;
  DWORD style_;
  HMENU menu_;
  DWORD exStyle_;
  DWORD rasterOp_;
  UINT iconId_ = 0;
  bool drawBackground_ = true;
  // Where and how large a new window is made.
  RECT firstPlace_{10, 10, 210, 210};

 private:
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT dispatch(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

  CallbackMap messages_;
  MsgCB paintList_;
  int width_ = kDefaultSize, height_ = kDefaultSize;
  ATOM atom_ = 0;
  HBITMAP backBuffer_ = nullptr;
  HDC memoryDc_ = nullptr;
  HWND hwnd_ = nullptr;
  bool visible_ = false;
};
