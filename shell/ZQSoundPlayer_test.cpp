// The sound player: the WAV reader on the shipped sound and on damaged
// copies, the beep in place of a missing sound, and play never waiting.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/Files.hpp"
#include "platform/Resources.hpp"
#include "shell/ZQSoundPlayer.hpp"

namespace {

kh::Bytes shippedSubmarine() {
  auto path = kh::pathForResource("Submarine", "wav", "sounds");
  EXPECT_TRUE(path);
  return path ? kh::readFile(*path).value_or(kh::Bytes{}) : kh::Bytes{};
}

TEST(SoundPlayer, ReadsTheShippedSoundAndRefusesDamagedOnes) {
  const kh::Bytes wav = shippedSubmarine();
  auto sound = ZQReadWav(wav);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->channels, 1u);
  EXPECT_EQ(sound->sampleRate, 22050u);
  EXPECT_EQ(sound->samples.size(), (wav.size() - 44) / 2);
  // Every cut inside the headers is refused; a cut inside the samples gives
  // a data chunk that no longer fits.
  for (std::size_t cut = 0; cut < 60; ++cut)
    EXPECT_FALSE(ZQReadWav(std::span(wav).first(cut))) << cut;
  kh::Bytes eightBit = wav;
  eightBit[34] = 8;  // bits per sample
  EXPECT_FALSE(ZQReadWav(eightBit));
  kh::Bytes hugeChunk = wav;
  hugeChunk[40] = hugeChunk[41] = hugeChunk[42] = hugeChunk[43] = 0xFF;
  EXPECT_FALSE(ZQReadWav(hugeChunk));
}

TEST(SoundPlayer, AMissingSoundBeepsAndPlayingNeverWaits) {
  int beeps = 0;
  ZQSoundPlayer player([&] { ++beeps; });
  player.play("NoSuchSound");
  EXPECT_EQ(beeps, 1);
  const auto start = std::chrono::steady_clock::now();
  player.play("Submarine");
  player.play("Submarine");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

}  // namespace
