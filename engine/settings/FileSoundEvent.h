#pragma once
// A sound event that plays a wave file, by default one of the program's "sounds"
// folder. Playing is asynchronous: a new sound cuts off the one still playing.

#include <string>

#include "engine/settings/SoundEvent.h"

class ISound;

class FileSoundEvent : public SoundEvent {
 public:
  // programFolder is the executable's folder; a non-empty fileName becomes
  // programFolder/sounds/fileName, an empty one leaves the event without a file.
  FileSoundEvent(ISound* sound, const std::string& programFolder, int32_t id, const char* caption,
                 const char* fileName);

  // -1 when there is no file or the event is off; otherwise starts the file and
  // returns 0. The arguments are not used.
  int play(int a, int b) override;
  // Stops the file if it is playing.
  int stop() override;
  // A non-empty name becomes the file, in the program's sounds folder.
  void setDefaultFile(const char* name);

  const KaString& file() const { return file_; }
  void setFile(const char* path) { file_ = path ? path : ""; }

 private:
  ISound* sound_;
  std::string folder_;
  KaString file_;
};
