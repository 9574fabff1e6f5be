// ZQSoundPlayer.hpp: the alarm and signal sounds ("Submarine"), played from
// the bundle's resources/sounds/<name>.wav through ALSA on a thread of their
// own, so the caller never waits. One sound plays at a time: a sound asked for
// while another plays is left out. Without a sound device (or without the
// file) the system beep stands in.
//
// Example:
//   ZQSoundPlayer sounds([&] { alerts.beep(); });
//   sounds.play("Submarine");
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/ZQInterfaceWindows.hpp"

/// 16-bit PCM samples of a WAV file.
struct ZQSound {
  unsigned channels = 0;
  unsigned sampleRate = 0;
  std::vector<std::int16_t> samples;  // interleaved
};

/// Reads a RIFF WAVE file of 16-bit PCM; nullopt for anything else or a
/// file whose chunks don't fit in it.
std::optional<ZQSound> ZQReadWav(std::span<const std::uint8_t> bytes);

class ZQSoundPlayer final : public kh::SoundPlayer {
 public:
  /// beep is called on the main thread when a sound can't be played.
  explicit ZQSoundPlayer(std::function<void()> beep);
  ~ZQSoundPlayer() override;
  void play(const std::string& name) override;

 private:
  std::shared_ptr<const ZQSound> sound(const std::string& name);
  std::function<void()> beep_;
  std::map<std::string, std::shared_ptr<const ZQSound>> sounds_;
  std::shared_ptr<std::atomic<bool>> playing_;
};
