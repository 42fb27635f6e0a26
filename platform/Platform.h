#pragma once
// The seam between the engine's decisions and the operating system: one set of
// interfaces, implemented for real in win32/ and in memory in sim/ for tests.
// The engine holds a Platform and never calls the system itself.

class IInput;
class IProcesses;
class IWindows;
class ISystem;
class ISecrets;
class ISound;

struct Platform {
  IWindows* windows = nullptr;
  IInput* input = nullptr;
  ISystem* system = nullptr;
  ISecrets* secrets = nullptr;
  ISound* sound = nullptr;
  IProcesses* processes = nullptr;
};
