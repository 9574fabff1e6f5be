// ais_bench.cpp: AIS sentences assembled and decoded per second over a mix
// like a busy anchorage's traffic: mostly class A and class B position
// reports, some two-sentence static data (type 5) and class B static data
// (type 24). Run: scripts/bench ais_bench
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "ais/Lookout.h"

namespace {

// Real sentences from the public AIVDM sample collection, repeated to give
// the mix: 12 position reports (types 1, 3, 18), 2 type 5 groups, 2 type 24.
const std::vector<const char*>& trafficMix() {
  static const std::vector<const char*> mix = [] {
    const char* type1a = "!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*4A";
    const char* type1b = "!AIVDM,1,1,,A,16SteH0P00Jt63hHaa6SagvJ087r,0*42";
    const char* type1c = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";
    const char* type3 = "!AIVDM,1,1,,A,38Id705000rRVJhE7cl9n;160000,0*40";
    const char* type18a = "!AIVDM,1,1,,B,B5O6hr00<veEKmUaMFdEow`UWP06,0*4F";
    const char* type18b = "!AIVDM,1,1,,A,B52K>;h00Fc>jpUlNV@ikwpUoP06,0*4C";
    const char* type5first =
        "!AIVDM,2,1,1,A,55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NSQEp6ClRp8,0*1C";
    const char* type5second = "!AIVDM,2,2,1,A,88888888880,2*25";
    const char* type24a = "!AIVDM,1,1,,A,H42O55i18tMET00000000000000,2*6D";
    const char* type24b = "!AIVDM,1,1,,A,H42O55lti4hhhilD3nink000?050,0*40";
    return std::vector<const char*>{
        type1a,  type18a, type1b, type3, type1c,  type18b, type5first, type5second, type1a,
        type18a, type24a, type1b, type3, type18b, type1c,  type5first, type5second, type24b};
  }();
  return mix;
}

// Decodes one complete message the way the AIS controller dispatches it.
int decodeMessage(AisAssembly& ais) {
  ais.messageType = static_cast<std::uint8_t>(get_6bit(&ais.payload, 6));
  switch (ais.messageType) {
    case 1:
    case 2: {
      AisMessage1 m;
      return parse_ais_1(&ais, &m) == 0 ? static_cast<int>(m.mmsi & 1u) : 0;
    }
    case 3: {
      AisMessage3 m;
      return parse_ais_3(&ais, &m) == 0 ? static_cast<int>(m.mmsi & 1u) : 0;
    }
    case 5: {
      AisMessage5 m;
      return parse_ais_5(&ais, &m) == 0 ? static_cast<int>(m.mmsi & 1u) : 0;
    }
    case 18: {
      AisMessage18 m;
      return parse_ais_18(&ais, &m) == 0 ? static_cast<int>(m.mmsi & 1u) : 0;
    }
    case 24: {
      AisMessage24 m;
      std::memset(&m, 0, sizeof m);
      return parse_ais_24(&ais, &m) == 0 ? static_cast<int>(m.mmsi & 1u) : 0;
    }
    default:
      return 0;
  }
}

void BM_AssembleAndDecodeMix(benchmark::State& state) {
  const std::vector<const char*>& mix = trafficMix();
  AisAssembly ais;
  std::memset(&ais, 0, sizeof ais);
  std::int64_t sentences = 0;
  std::int64_t messages = 0;
  for (auto _ : state) {
    int sink = 0;
    for (const char* sentence : mix) {
      if (assemble_vdm(&ais, sentence) == 0) {
        sink += decodeMessage(ais);
        ++messages;
      }
    }
    sentences += static_cast<std::int64_t>(mix.size());
    benchmark::DoNotOptimize(sink);
  }
  state.counters["sentences/s"] =
      benchmark::Counter(static_cast<double>(sentences), benchmark::Counter::kIsRate);
  state.counters["messages/s"] =
      benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AssembleAndDecodeMix);

void BM_ChecksumOnly(benchmark::State& state) {
  const std::vector<const char*>& mix = trafficMix();
  std::int64_t sentences = 0;
  for (auto _ : state) {
    std::uint8_t sum = 0;
    int bad = 0;
    for (const char* sentence : mix) bad += check_nmea_checksum(sentence, &sum);
    benchmark::DoNotOptimize(bad);
    sentences += static_cast<std::int64_t>(mix.size());
  }
  state.counters["sentences/s"] =
      benchmark::Counter(static_cast<double>(sentences), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ChecksumOnly);

}  // namespace

BENCHMARK_MAIN();
