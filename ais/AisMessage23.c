/* AisMessage23.c: type 23, the group assignment command, 160 bits: sent as 27
 * characters with 2 fill bits; 28 characters are accepted as well. */
#include "ais/AisDecoding.h"

#include <string.h>

/* Corners are sent in 1/10 minute; records hold 1/10000 minute. */
static const int32_t kTenthMinuteToRecordUnits = 1000;

int parse_ais_23(AisAssembly* ais, AisMessage23* msg) {
  if (ais == NULL || msg == NULL) return kAisArgumentMissing;
  int characters = lookout_payload_characters(ais);
  if (characters != 27 && characters != 28) return kAisLengthRefused;
  memset(msg, 0, sizeof *msg);
  SixBitReader* r = &ais->payload;
  msg->messageType = ais->messageType;
  msg->repeatIndicator = (uint8_t)get_6bit(r, 2);
  msg->mmsi = get_6bit(r, 30);
  msg->spare = (uint8_t)get_6bit(r, 2);
  msg->neLongitude = lookout_signed_bits(r, 18) * kTenthMinuteToRecordUnits;
  msg->neLatitude = lookout_signed_bits(r, 17) * kTenthMinuteToRecordUnits;
  msg->swLongitude = lookout_signed_bits(r, 18) * kTenthMinuteToRecordUnits;
  msg->swLatitude = lookout_signed_bits(r, 17) * kTenthMinuteToRecordUnits;
  msg->stationType = (uint8_t)get_6bit(r, 4);
  msg->shipType = (uint8_t)get_6bit(r, 8);
  msg->spare2 = get_6bit(r, 22);
  msg->txRxMode = (uint8_t)get_6bit(r, 2);
  msg->reportingInterval = (uint8_t)get_6bit(r, 4);
  msg->quietTime = (uint8_t)get_6bit(r, 4);
  return kAisDecoded;
}
