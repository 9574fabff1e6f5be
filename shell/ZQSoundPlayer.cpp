/*
 * Decodes 16-bit PCM WAV data into samples and plays them through ALSA on a detached thread. A
 * request by name first goes through a cache that keeps each decoded sound, then through a shared
 * flag that lets one sound run at a time. The thread gets its own references to the sound, the
 * flag and the beep, so it doesn't need the player object to stay alive.
 */
#include "shell/ZQSoundPlayer.hpp"

#include <alsa/asoundlib.h>

#include <cstring>
#include <thread>

#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/Resources.hpp"
#include "platform/RunLoop.hpp"

namespace {

// The top byte needs the cast: shifted by 24 as an int, a value of 0x80 or more would reach the
// sign bit. The caller must make sure that at + 3 lies inside the span.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// ALSA reports a missing card on standard error; the beep says it instead.
void quietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

// Plays the whole sound; false when no device could be opened or set up.
bool playOnDevice(const ZQSound& sound) {
  snd_lib_error_set_handler(quietAlsaErrors);
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return false;
  constexpr unsigned kLatencyMicroseconds = 100000;
  if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, sound.channels,
                         sound.sampleRate, 1, kLatencyMicroseconds) < 0) {
    snd_pcm_close(pcm);
    return false;
  }
  const std::int16_t* data = sound.samples.data();
  snd_pcm_uframes_t frames = sound.samples.size() / sound.channels;
  while (frames > 0) {
    snd_pcm_sframes_t written = snd_pcm_writei(pcm, data, frames);
    // snd_pcm_recover returns 0 once the stream is usable again after an underrun or a suspend, so
    // the loop then repeats the write from the same place. An error it can't mend stays negative
    // and ends the loop.
    if (written < 0) written = snd_pcm_recover(pcm, static_cast<int>(written), 1);
    if (written < 0) break;
    data += static_cast<std::size_t>(written) * sound.channels;
    frames -= static_cast<snd_pcm_uframes_t>(written);
  }
  // Draining waits until the queued frames have been played; closing at once would cut off the end
  // of the sound.
  snd_pcm_drain(pcm);
  snd_pcm_close(pcm);
  return true;
}

}  // namespace

std::optional<ZQSound> ZQReadWav(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  ZQSound sound;
  bool haveFormat = false;
  std::size_t at = 12;
  // The check at the bottom of the loop keeps at from passing the end, so this unsigned
  // subtraction can't wrap.
  while (bytes.size() - at >= 8) {
    const std::uint32_t size = le32(bytes, at + 4);
    const std::size_t body = at + 8;
    if (size > bytes.size() - body) return std::nullopt;
    if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
      if (size < 16) return std::nullopt;
      const unsigned format = le16(bytes, body);
      sound.channels = le16(bytes, body + 2);
      sound.sampleRate = le32(bytes, body + 4);
      const unsigned bits = le16(bytes, body + 14);
      if (format != 1 || bits != 16 || sound.channels == 0 || sound.channels > 8 ||
          sound.sampleRate == 0)
        return std::nullopt;
      haveFormat = true;
    } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
      if (!haveFormat) return std::nullopt;
      // Drops an odd byte and an incomplete last frame: 7 bytes in stereo give 3 samples, rounded
      // down to 2.
      const std::size_t count = size / 2 / sound.channels * sound.channels;
      sound.samples.resize(count);
      for (std::size_t i = 0; i < count; ++i)
        sound.samples[i] = static_cast<std::int16_t>(le16(bytes, body + 2 * i));
      return sound;
    }
    at = body + size + (size & 1);  // chunks are padded to an even size
    if (at > bytes.size()) break;
  }
  return std::nullopt;
}

ZQSoundPlayer::ZQSoundPlayer(std::function<void()> beep)
    : beep_(std::move(beep)), playing_(std::make_shared<std::atomic<bool>>(false)) {}

ZQSoundPlayer::~ZQSoundPlayer() = default;

std::shared_ptr<const ZQSound> ZQSoundPlayer::sound(const std::string& name) {
  auto found = sounds_.find(name);
  if (found != sounds_.end()) return found->second;
  std::shared_ptr<const ZQSound> sound;
  if (auto path = kh::pathForResource(name, "wav", "sounds")) {
    if (auto bytes = kh::readFile(*path)) {
      if (auto wav = ZQReadWav(*bytes))
        sound = std::make_shared<const ZQSound>(std::move(*wav));
      else
        kh::log("The sound " + name + " is not a 16-bit PCM WAV file.");
    }
  } else {
    kh::log("The sound " + name + " is missing.");
  }
  // A failed load is stored as null too, so a missing sound is looked up and logged once and later
  // calls go straight to the beep.
  sounds_[name] = sound;
  return sound;
}

void ZQSoundPlayer::play(const std::string& name) {
  std::shared_ptr<const ZQSound> wav = sound(name);
  if (!wav) {
    if (beep_) beep_();
    return;
  }
  if (playing_->exchange(true)) return;  // one at a time
  std::thread([wav, playing = playing_, beep = beep_] {
    const bool played = playOnDevice(*wav);
    playing->store(false);
    if (!played && beep) kh::RunLoop::main().performOnMainThread(beep, false);
  }).detach();
}
