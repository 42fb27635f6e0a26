#pragma once
// The on-screen overlay: a small topmost window near the top of the screen that
// shows override and the suspended modes over the game, as texts in the settings'
// colour on a black box. Nothing of it is see-through, so that a black box and text
// of any colour, black too, show over whatever lies beneath. It never takes the
// focus (it is not activated, not even by a click); the user drags it with the left
// button. While shown it repaints every 250 ms.
//
// update() comes from whatever thread switched a mode: it posts to the overlay's
// own thread, which shows or hides the window.

#include <windows.h>

#include "engine/IOverlay.h"
#include "layout/OverlayModel.h"

class Settings;
struct EngineModes;

class Overlay : public IOverlay {
 public:
  static constexpr UINT kUpdate = WM_APP + 30;
  static constexpr UINT kRepaintMs = 250;
  static constexpr const char* kClassName = "VantrellOverlay";
  // Dialog 154's 225 x 31 dialog units, in pixels at the usual font.
  static constexpr int kWidth = 338, kHeight = 50;

  Overlay(const Settings& settings, const EngineModes& modes);
  ~Overlay() override;

  void create() override;
  void update() override;

  HWND window() const { return hwnd_; }

 private:
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  void apply();
  void show();
  void hide();
  void paint(HDC dc);
  HFONT font(const OverlayModel::Font& spec, HFONT& held, OverlayModel::Font& heldSpec);

  // What a paint shows: the repaint timer paints again only when it changed (a mode
  // switch repaints at once; the timer is there for a switch it missed).
  struct Look {
    OverlayModel::States states;
    uint32_t colour = 0;
    OverlayModel::Font font{};
    bool operator==(const Look& other) const = default;
  };
  Look look() const;

  OverlayModel model_;
  HWND hwnd_ = nullptr;
  HFONT big_ = nullptr, small_ = nullptr;
  OverlayModel::Font bigSpec_, smallSpec_;
  bool shown_ = false;
  Look painted_;
  bool dragging_ = false;
  POINT anchor_{};
};
