/* AisMessage17.c: type 17, the GNSS (DGNSS correction) broadcast, 80 to 816
 * bits. The correction words are left to the caller in a copy of the reader. */
#include "ais/AisDecoding.h"

#include <string.h>

int parse_ais_17(AisAssembly* ais, AisMessage17* msg) {
  if (ais == NULL || msg == NULL) return kAisArgumentMissing;
  int bits = 6 * lookout_payload_characters(ais);
  if (bits < 80 || bits > 816) return kAisLengthRefused;
  memset(msg, 0, sizeof *msg);
  SixBitReader* r = &ais->payload;
  msg->messageType = ais->messageType;
  msg->repeatIndicator = (uint8_t)get_6bit(r, 2);
  msg->mmsi = get_6bit(r, 30);
  msg->spare = (uint8_t)get_6bit(r, 2);
  msg->longitude = lookout_signed_bits(r, 18);
  msg->latitude = lookout_signed_bits(r, 17);
  msg->spare2 = (uint8_t)get_6bit(r, 5);
  msg->dgnssMessageType = (uint8_t)get_6bit(r, 6);
  msg->stationId = get_6bit(r, 10);
  msg->zCount = get_6bit(r, 13);
  msg->sequenceNumber = (uint8_t)get_6bit(r, 3);
  msg->numberOfWords = (uint8_t)get_6bit(r, 5);
  msg->health = (uint8_t)get_6bit(r, 3);
  msg->data = *r;
  return kAisDecoded;
}
