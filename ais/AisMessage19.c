/* AisMessage19.c: type 19, the extended class B position report with name,
 * type and dimensions, 312 bits. */
#include "ais/AisDecoding.h"

#include <string.h>

int parse_ais_19(AisAssembly* ais, AisMessage19* msg) {
  if (ais == NULL || msg == NULL) return kAisArgumentMissing;
  /* 52 characters are exactly 312 bits, 6 of type and the 306 read below, with no fill bits. */
  if (lookout_payload_characters(ais) != 52) return kAisLengthRefused;
  memset(msg, 0, sizeof *msg);
  SixBitReader* r = &ais->payload;
  msg->messageType = ais->messageType;
  msg->repeatIndicator = (uint8_t)get_6bit(r, 2);
  msg->mmsi = get_6bit(r, 30);
  msg->regional = (uint8_t)get_6bit(r, 8);
  msg->speedOverGround = get_6bit(r, 10);
  msg->positionAccuracy = (uint8_t)get_6bit(r, 1);
  msg->longitude = lookout_signed_bits(r, 28);
  msg->latitude = lookout_signed_bits(r, 27);
  msg->courseOverGround = get_6bit(r, 12);
  msg->trueHeading = get_6bit(r, 9);
  msg->utcSecond = (uint8_t)get_6bit(r, 6);
  msg->regional2 = (uint8_t)get_6bit(r, 4);
  /* Takes 120 bits and writes 21 bytes with the terminator; the padding at signs stay in the name. */
  lookout_read_text(r, msg->name, 20);
  msg->shipType = (uint8_t)get_6bit(r, 8);
  msg->distanceToBow = get_6bit(r, 9);
  msg->distanceToStern = get_6bit(r, 9);
  msg->distanceToPort = (uint8_t)get_6bit(r, 6);
  msg->distanceToStarboard = (uint8_t)get_6bit(r, 6);
  msg->positionFixingDeviceType = (uint8_t)get_6bit(r, 4);
  msg->raim = (uint8_t)get_6bit(r, 1);
  msg->dte = (uint8_t)get_6bit(r, 1);
  /* The assigned mode flag and 4 spare bits are kept together here, the flag on top, so a value of
     16 or more means that it is set. */
  msg->spare = (uint8_t)get_6bit(r, 5);
  return kAisDecoded;
}
