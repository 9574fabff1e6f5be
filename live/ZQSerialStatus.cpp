// ZQSerialStatus.cpp: the texts and lights of the link status codes.
#include "live/ZQSerialStatus.hpp"

#include <iterator>

#include "live/LiveConstants.hpp"

namespace {

// One row of the table below. The texts are string literals, so the views handed out stay valid
// for the whole run.
struct StatusText {
  int code;
  std::string_view text;
};

// Only ZQSerialStatusText reads this table. ZQSerialStatusLight has its own ranges and never looks
// here, so a new code needs a row here and a case there to get both a text and a light.
constexpr StatusText kTexts[] = {
    {100, "GPS unit off"},
    {101,
     "No data being received from GPS unit. Is it connected to the computer and switched on? Is "
     "it set to output NMEA?"},
    {102,
     "Data being received from GPS unit, but not recognisable as NMEA. Is the serial port set at "
     "the correct baud rate?"},
    {103,
     "Data being received from GPS unit appears to be NMEA, but didn't find a complete RMC "
     "sentence."},
    {104, "Receiving the necessary RMC sentence, but it is malformed (fails checksum)."},
    {105, "Data being received from GPS unit appears to be NMEA, but could not interpret it."},
    {106, "Receiving the necessary RMC sentence, but it is malformed (has too few fields)."},
    {107, "GPS unit operating, but inadequate satellite reception."},
    {108, "GPS unit operating, but outputting spurious positions."},
    {109, "GPS unit operating normally"},
    {200, "AIS unit off"},
    {201,
     "No AIS data yet received. Is the unit connected to the computer and switched on? Is it set "
     "to output NMEA?"},
    {202,
     "Data being received from AIS unit, but not recognisable as NMEA. Is the serial port set at "
     "the correct baud rate?"},
    {203, "NMEA being received from AIS unit, but no AIS targets yet seen."},
    {204, "No AIS targets seen for some time. Is the unit still switched on?"},
    {205, "AIS unit operating normally but no data received on this cycle."},
    {206, "AIS unit operating normally"},
    {300, "NMEA output off"},
    {301,
     "NMEA output not working. Are any instruments/autopilot connected to the serial port and "
     "switched on?"},
    {302, "NMEA output possibly not working. Tried to send empty data."},
    {303, "NMEA output not working. The connection may have been dropped."},
    {304, "NMEA output operating normally"},
};

}  // namespace

// Walks the 22 rows in order and returns the first match; no code appears twice, so the order of
// the rows doesn't matter.
std::string_view ZQSerialStatusText(ZQSerialStatus code) {
  for (const StatusText& row : kTexts)
    if (row.code == code) return row.text;
  return "";
}

std::string_view ZQSerialStatusLight(ZQSerialStatus code) {
  // Three ranges compared unsigned, so a negative code falls outside them all.
  const unsigned u = static_cast<unsigned>(code);
  // Strictly above, so 300 itself goes on to the next blocks, matches nothing there and gets no
  // light. A code of -1 becomes 4294967295, lands in this block and gets none either.
  if (u > 300) {
    if (u == 301 || u == 303) return kZQImageRedLight;
    if (u == 302) return kZQImageYellowLight;
    if (u == 304) return kZQImageGreenLight;
    return {};
  }
  // Likewise 200 passes on to the GPS checks and matches none of them, while 202 stays in this
  // block and gets the empty result.
  if (u > 200) {
    if (u == 201 || u == 203 || u == 204) return kZQImageYellowLight;
    if (u == 205 || u == 206) return kZQImageGreenLight;
    return {};
  }
  if (u == 101) return kZQImageRedLight;
  if (u >= 102 && u <= 108) return kZQImageYellowLight;
  if (u == 109) return kZQImageGreenLight;
  return {};
}
