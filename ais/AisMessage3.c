/* AisMessage3.c: type 3, the class A position report sent in answer to an
 * interrogation (its communication state carries the slot increment), 168
 * bits. */
#include "ais/AisDecoding.h"

#include <string.h>

int parse_ais_3(AisAssembly* ais, AisMessage3* msg) {
  if (ais == NULL || msg == NULL) return kAisArgumentMissing;
  if (lookout_payload_characters(ais) != 28) return kAisLengthRefused;
  memset(msg, 0, sizeof *msg);
  SixBitReader* r = &ais->payload;
  msg->messageType = ais->messageType;
  msg->repeatIndicator = (uint8_t)get_6bit(r, 2);
  msg->mmsi = get_6bit(r, 30);
  msg->navigationalStatus = (uint8_t)get_6bit(r, 4);
  /* Kept as the raw byte: a turn of -127 is stored as 129, so a caller who wants the sign casts it
     to a signed 8-bit type. */
  msg->rateOfTurn = (uint8_t)get_6bit(r, 8);
  msg->speedOverGround = get_6bit(r, 10);
  msg->positionAccuracy = (uint8_t)get_6bit(r, 1);
  msg->longitude = lookout_signed_bits(r, 28);
  msg->latitude = lookout_signed_bits(r, 27);
  msg->courseOverGround = get_6bit(r, 12);
  msg->trueHeading = get_6bit(r, 9);
  msg->utcSecond = (uint8_t)get_6bit(r, 6);
  msg->regional = (uint8_t)get_6bit(r, 4);
  msg->spare = (uint8_t)get_6bit(r, 1);
  msg->raim = (uint8_t)get_6bit(r, 1);
  msg->syncState = (uint8_t)get_6bit(r, 2);
  /* The last 17 bits are split 13 + 3 + 1 here, not 3 + 14 as in types 1 and 2. The total is still
     168 bits, so the length check cannot tell the layouts apart and the caller must pick the
     decoder by type. */
  msg->slotIncrement = get_6bit(r, 13);
  msg->numberOfSlots = (uint8_t)get_6bit(r, 3);
  msg->keep = (uint8_t)get_6bit(r, 1);
  return kAisDecoded;
}
