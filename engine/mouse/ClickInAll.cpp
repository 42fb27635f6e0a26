#include "engine/mouse/ClickInAll.h"

#include <vector>

#include "engine/clones/Clone.h"
#include "engine/clones/CloneList.h"
#include "engine/clones/CloneRegistry.h"
#include "engine/clones/DeliveryLanes.h"
#include "engine/mouse/MouseInput.h"
#include "engine/mouse/RemoteMouse.h"
#include "platform/IInput.h"
#include "platform/ISystem.h"
#include "platform/Platform.h"
#include "platform/WinValues.h"

ClickInAll::ClickInAll(Platform& platform, CloneList& clones, CloneRegistry& registry, DeliveryLanes& lanes,
                       MouseInput& mouse)
    : platform_(platform), clones_(clones), registry_(registry), lanes_(lanes), mouse_(mouse) {}

void ClickInAll::run(WindowHandle source, int32_t x, int32_t y, int32_t sourceWidth, int32_t sourceHeight,
                     int32_t button) {
  if (source == 0 || sourceWidth <= 0 || sourceHeight <= 0) return;
  IInput& input = *platform_.input;
  IWindows& windows = *platform_.windows;
  const uint32_t self = input.current_thread_id();
  const uint32_t sourceThread = windows.window_thread(source);
  if (sourceThread == 0 || !input.attach_thread_input(sourceThread, self, true)) return;
  std::vector<Joined> others;
  uint32_t sourceClone = 0;
  clones_.forEach([&](Clone& clone) {
    if (clone.localWindowClone() && clone.window() == source) sourceClone = clone.id();
    if (!clone.localWindowClone() || clone.window() == source || others.size() >= kMaxOthers) return;
    const uint32_t thread = windows.window_thread(clone.window());
    const bool attached = thread != 0 && thread != sourceThread && input.attach_thread_input(sourceThread, thread, true);
    others.push_back({clone.id(), clone.window(), thread, attached});
  });
  windows.set_foreground_window(source);
  clickAt(sourceClone, source, x, y, button);
  for (const Joined& other : others) {
    KaRect client;
    if (!windows.client_rect(other.window, client) || client.right <= 0 || client.bottom <= 0) continue;
    int32_t ox = x, oy = y;
    RemoteMouse::scale(ox, oy, sourceWidth, sourceHeight, client.right, client.bottom, false);
    clickAt(other.clone, other.window, ox, oy, button);
  }
  int32_t backX = x, backY = y;
  if (windows.client_to_screen(source, backX, backY)) mouse_.moveTo(backX, backY);
  for (const Joined& other : others) {
    if (other.attached) input.attach_thread_input(sourceThread, other.thread, false);
  }
  input.attach_thread_input(sourceThread, self, false);
  registry_.bringToFront(source);
}

void ClickInAll::clickAt(uint32_t clone, WindowHandle window, int32_t x, int32_t y, int32_t button) {
  IInput& input = *platform_.input;
  IWindows& windows = *platform_.windows;
  if (!windows.client_to_screen(window, x, y)) return;
  lanes_.catchUp(clone);
  mouse_.moveTo(x, y);
  input.send_message_timeout(window, winval::WM_MOUSEACTIVATE, window, kActivateParam, kSendTimeoutMs);
  input.send_message_timeout(window, winval::WM_ACTIVATEAPP, 1, 0, kSendTimeoutMs);
  input.send_message_timeout(window, winval::WM_ACTIVATE, 2, 0, kSendTimeoutMs);
  windows.set_focus(window);
  windows.bring_window_to_top(window);
  mouse_.click(button, x, y);
  platform_.system->sleep_ms(kRestMs);
}
