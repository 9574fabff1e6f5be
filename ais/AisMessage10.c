/* AisMessage10.c: type 10, the UTC and date inquiry, 72 bits. */
#include "ais/AisDecoding.h"

#include <string.h>

int parse_ais_10(AisAssembly* ais, AisMessage10* msg) {
  if (ais == NULL || msg == NULL) return kAisArgumentMissing;
  /* 12 characters are 72 bits: the 6 type bits already taken and the 66 read below. A payload with
     a bad character counts as -1 and is refused here too. */
  if (lookout_payload_characters(ais) != 12) return kAisLengthRefused;
  memset(msg, 0, sizeof *msg);
  SixBitReader* r = &ais->payload;
  msg->messageType = ais->messageType;
  msg->repeatIndicator = (uint8_t)get_6bit(r, 2);
  msg->mmsi = get_6bit(r, 30);
  msg->spare = (uint8_t)get_6bit(r, 2);
  msg->destinationMmsi = get_6bit(r, 30);
  msg->spare2 = (uint8_t)get_6bit(r, 2);
  return kAisDecoded;
}
