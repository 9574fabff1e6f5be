/* AisMessage4.c: type 4, the base station report, and type 11, the UTC and
 * date response of the same layout, 168 bits. */
#include "ais/AisDecoding.h"

#include <string.h>

static int parseBaseStationReport(AisAssembly* ais, AisMessage4* msg) {
  if (ais == NULL || msg == NULL) return kAisArgumentMissing;
  if (lookout_payload_characters(ais) != 28) return kAisLengthRefused;
  memset(msg, 0, sizeof *msg);
  SixBitReader* r = &ais->payload;
  msg->messageType = ais->messageType;
  msg->repeatIndicator = (uint8_t)get_6bit(r, 2);
  msg->mmsi = get_6bit(r, 30);
  /* Date and time are stored as sent, without a range check: the hour 24 and the minute 60 that
     stand for "not available" reach the caller unchanged. These six fields take 40 bits. */
  msg->utcYear = get_6bit(r, 14);
  msg->utcMonth = (uint8_t)get_6bit(r, 4);
  msg->utcDay = (uint8_t)get_6bit(r, 5);
  msg->utcHour = (uint8_t)get_6bit(r, 5);
  msg->utcMinute = (uint8_t)get_6bit(r, 6);
  msg->utcSecond = (uint8_t)get_6bit(r, 6);
  msg->positionAccuracy = (uint8_t)get_6bit(r, 1);
  msg->longitude = lookout_signed_bits(r, 28);
  msg->latitude = lookout_signed_bits(r, 27);
  msg->positionFixingDeviceType = (uint8_t)get_6bit(r, 4);
  msg->spare = get_6bit(r, 10);
  msg->raim = (uint8_t)get_6bit(r, 1);
  msg->syncState = (uint8_t)get_6bit(r, 2);
  msg->slotTimeout = (uint8_t)get_6bit(r, 3);
  msg->subMessage = get_6bit(r, 14);
  return kAisDecoded;
}

int parse_ais_4(AisAssembly* ais, AisMessage4* msg) {
  return parseBaseStationReport(ais, msg);
}

int parse_ais_11(AisAssembly* ais, AisMessage11* msg) {
  /* Needs AisMessage11 to be the same type as AisMessage4. Once decoded, only messageType, copied
     from the assembly, says which of the two was received. */
  return parseBaseStationReport(ais, msg);
}
