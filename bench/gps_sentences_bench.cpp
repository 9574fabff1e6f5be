// gps_sentences_bench.cpp: GPS sentences through the live side's parser on
// one core. Two shapes of input:
//   - one RMC sentence per call (the reader of a single sentence), over 64
//     different fixes so neither the branch predictor nor the caches learn one;
//   - 2048-byte reads of a mixed feed (GGA, GSA, GSV, RMC, VTG and AIS lines
//     on a shared port, the last sentence cut by the read), each decoded as
//     the GPS link decodes a read: its last GSA and its last RMC. Sentences
//     are counted as every sentence in the read, whole or cut.
// Run: scripts/bench gps_sentences_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "live/GPSSentences.hpp"
#include "platform/Dates.hpp"

namespace {

std::string nmea(const std::string& body) {
  unsigned char sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

std::string rmcAt(int i) {
  char body[128];
  std::snprintf(
      body, sizeof body,
      "GPRMC,%02d%02d%02d.00,A,50%02d.%04d,N,001%02d.%04d,W,%d.%d,%03d.%d,%02d%02d24,1.%d,W,A",
      (i / 3600) % 24, (i / 60) % 60, i % 60, i % 60, (i * 37) % 10000, (i * 7) % 60,
      (i * 53) % 10000, i % 12, i % 10, (i * 11) % 360, i % 10, 1 + i % 28, 1 + i % 12, i % 10);
  return nmea(body);
}

const kh::Date kNotBefore = *kh::dateFromCalendar(2024, 1, 1, 0, 0, 0, kh::TimeZone::gmt());

void BM_OneRMCPerCall(benchmark::State& state) {
  std::vector<std::string> sentences;
  for (int i = 0; i < 64; ++i) sentences.push_back(rmcAt(i * 97 + 5));
  std::size_t n = 0;
  for (auto _ : state) {
    const kh::gps::RMCReading r = kh::gps::readRMCinNMEAString(sentences[n++ & 63], kNotBefore);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["sentences/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OneRMCPerCall);

// A receiver's second: GGA, GSA, GSV (every other second), RMC, VTG; an AIS line between.
std::string feed(int seconds) {
  std::string out;
  for (int i = 0; i < seconds; ++i) {
    out += nmea("GPGGA,120000.00,5039.5000,N,00135.5000,W,1,09,0.9,12.3,M,47.1,M,,");
    out += nmea("GPGSA,A,3,02,05,07,13,15,20,24,29,30,,,,1.6,0.9,1.3");
    if (i % 2 == 0) {
      out += nmea("GPGSV,3,1,10,02,35,120,42,05,62,275,45,07,12,041,33,13,48,180,44");
      out += nmea("GPGSV,3,2,10,15,22,310,38,20,71,088,47,24,05,233,,29,17,160,36");
      out += nmea("GPGSV,3,3,10,30,40,061,41,36,30,150,40");
    }
    out += "!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24\r\n";
    out += rmcAt(i);
    out += nmea("GPVTG,245.0,T,246.1,M,5.2,N,9.6,K,A");
  }
  return out;
}

void BM_Mixed2048ByteReads(benchmark::State& state) {
  const std::string all = feed(400);
  std::vector<std::string_view> reads;
  std::size_t sentencesInReads = 0;
  for (std::size_t from = 0; from + 2048 <= all.size(); from += 2048) {
    const std::string_view read = std::string_view(all).substr(from, 2048);
    reads.push_back(read);
    for (char c : read) sentencesInReads += (c == '$' || c == '!');
  }
  const double sentencesPerRead = static_cast<double>(sentencesInReads) / reads.size();
  std::size_t n = 0;
  int fixes = 0;
  for (auto _ : state) {
    const std::string_view read = reads[n++ % reads.size()];
    const kh::Dictionary gsa = kh::gps::decodeGSAinNMEAString(read);
    const kh::gps::RMCReading r = kh::gps::readRMCinNMEAString(read, kNotBefore);
    fixes += r.status == 109;
    benchmark::DoNotOptimize(gsa);
  }
  if (fixes != static_cast<int>(state.iterations())) state.SkipWithError("a read gave no fix");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2048);
  state.counters["sentences/s"] = benchmark::Counter(
      sentencesPerRead * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["sentences/read"] = sentencesPerRead;
}
BENCHMARK(BM_Mixed2048ByteReads);

// Every sentence of the feed read one by one, as a decoder of whole streams
// works: each line handed to the RMC reader and the GSA decoder.
void BM_EverySentenceOfTheFeed(benchmark::State& state) {
  const std::string all = feed(50);
  std::vector<std::string_view> lines;
  for (std::size_t from = 0; from < all.size();) {
    const std::size_t end = all.find('\n', from);
    lines.push_back(std::string_view(all).substr(from, end + 1 - from));
    from = end + 1;
  }
  std::size_t n = 0;
  for (auto _ : state) {
    const std::string_view line = lines[n++ % lines.size()];
    if (line[3] == 'G' && line[4] == 'S' && line[5] == 'A') {
      benchmark::DoNotOptimize(kh::gps::decodeGSAinNMEAString(line));
    } else {
      benchmark::DoNotOptimize(kh::gps::readRMCinNMEAString(line, kNotBefore));
    }
  }
  state.counters["sentences/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EverySentenceOfTheFeed);

}  // namespace

BENCHMARK_MAIN();
