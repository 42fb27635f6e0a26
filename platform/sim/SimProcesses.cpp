#include "platform/sim/SimProcesses.h"

#include "foundation/TextCase.h"
#include "platform/WinValues.h"
#include "platform/sim/SimDesktop.h"

void SimProcesses::add_program(const std::string& part, const SimProgram& program) {
  std::lock_guard<std::mutex> lock(mu_);
  programs_.push_back({lower_text(part.c_str()), program});
}

const SimProgram* SimProcesses::programFor(const std::string& commandLine) const {
  const std::string line = lower_text(commandLine.c_str());
  for (const Entry& e : programs_) {
    if (!e.part.empty() && line.find(e.part) != std::string::npos) return &e.program;
  }
  return nullptr;
}

bool SimProcesses::create_process(const ProcessStart& start, ProcessInfo& out) {
  SimProgram program;
  SimProcess p;
  {
    std::lock_guard<std::mutex> lock(mu_);
    const SimProgram* known = programFor(start.commandLine);
    if (!known) return false;
    program = *known;
    p.handle = nextHandle_;
    nextHandle_ += 4;
  }
  // The desktop has a lock of its own: its windows are made outside this one.
  p.id = desktop_.new_process();
  p.start = start;
  p.affinity = program.affinity != 0 ? program.affinity : system_mask;
  const uint32_t thread = desktop_.new_thread_of(p.id);
  for (const SimProgram::Window& w : program.windows) {
    KaRect rect{};
    if (start.placed) rect = KaRect{start.x, start.y, start.x + start.width, start.y + start.height};
    const WindowHandle handle = desktop_.create_window(w.title, w.className, 0, thread, rect);
    if (!w.visible) desktop_.show_window(handle, winval::SW_HIDE);
    p.windows.push_back(handle);
  }
  std::lock_guard<std::mutex> lock(mu_);
  processes_.push_back(p);
  handles_[p.handle] = p.id;
  out.handle = p.handle;
  out.id = p.id;
  return true;
}

SimProcess* SimProcesses::byHandle(uintptr_t handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return nullptr;
  for (SimProcess& p : processes_) {
    if (p.id == it->second) return &p;
  }
  return nullptr;
}

uint32_t SimProcesses::wait_for_input_idle(uintptr_t process, uint32_t) {
  std::lock_guard<std::mutex> lock(mu_);
  SimProcess* p = byHandle(process);
  if (!p) return winval::WAIT_FAILED;
  const SimProgram* program = programFor(p->start.commandLine);
  if (!program || program->idleFails) return winval::WAIT_FAILED;
  return p->idleWaits++ < program->idleTimeouts ? winval::WAIT_TIMEOUT : winval::WAIT_OBJECT_0;
}

uintptr_t SimProcesses::open_process(uint32_t id, uint32_t) {
  std::lock_guard<std::mutex> lock(mu_);
  if (refuse_open) return 0;
  for (const SimProcess& p : processes_) {
    if (p.id != id) continue;
    const uintptr_t handle = nextHandle_;
    nextHandle_ += 4;
    handles_[handle] = id;
    return handle;
  }
  return 0;
}

bool SimProcesses::process_affinity(uintptr_t process, uint64_t& processMask, uint64_t& systemMask) {
  std::lock_guard<std::mutex> lock(mu_);
  SimProcess* p = byHandle(process);
  if (!p) return false;
  processMask = p->affinity;
  systemMask = system_mask;
  return true;
}

bool SimProcesses::set_process_affinity(uintptr_t process, uint64_t mask) {
  std::lock_guard<std::mutex> lock(mu_);
  SimProcess* p = byHandle(process);
  // As the system: a mask outside the machine's processors is refused.
  if (!p || refuse_set_affinity || mask == 0 || (mask & ~system_mask) != 0) return false;
  p->affinity = mask;
  sets_.emplace_back(p->id, mask);
  return true;
}

void SimProcesses::close_handle(uintptr_t handle) {
  std::lock_guard<std::mutex> lock(mu_);
  handles_.erase(handle);
}

std::vector<SimProcess> SimProcesses::started() const {
  std::lock_guard<std::mutex> lock(mu_);
  return processes_;
}

uint64_t SimProcesses::affinity(uint32_t id) const {
  std::lock_guard<std::mutex> lock(mu_);
  for (const SimProcess& p : processes_) {
    if (p.id == id) return p.affinity;
  }
  return 0;
}

std::vector<std::pair<uint32_t, uint64_t>> SimProcesses::affinity_sets() const {
  std::lock_guard<std::mutex> lock(mu_);
  return sets_;
}

int SimProcesses::open_handles() const {
  std::lock_guard<std::mutex> lock(mu_);
  return static_cast<int>(handles_.size());
}
