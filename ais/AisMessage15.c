/* AisMessage15.c: type 15, the interrogation: station A asked for one or two
 * messages (88 or 110 bits), or stations A and B (160 bits). */
#include "ais/AisDecoding.h"

#include <string.h>

int parse_ais_15(AisAssembly* ais, AisMessage15* msg) {
  if (ais == NULL || msg == NULL) return kAisArgumentMissing;
  int bits = 6 * lookout_payload_characters(ais);
  /* The bit count moves in steps of 6, so the accepted lengths are 15 to 27 characters. A bad
     character makes it -6, which is refused here. */
  if (bits < 88 || bits > 162) return kAisLengthRefused;
  memset(msg, 0, sizeof *msg);
  SixBitReader* r = &ais->payload;
  msg->messageType = ais->messageType;
  msg->repeatIndicator = (uint8_t)get_6bit(r, 2);
  msg->mmsi = get_6bit(r, 30);
  msg->spare = (uint8_t)get_6bit(r, 2);
  msg->destinationMmsiA = get_6bit(r, 30);
  msg->messageTypeA1 = (uint8_t)get_6bit(r, 6);
  msg->slotOffsetA1 = get_6bit(r, 12);
  msg->requests = 1;
  /* 19 characters (114 bits) are the fewest that reach the second request; 18 make 108 and leave
     its fields at zero. */
  if (bits >= 110) {
    msg->spare2 = (uint8_t)get_6bit(r, 2);
    msg->messageTypeA2 = (uint8_t)get_6bit(r, 6);
    msg->slotOffsetA2 = get_6bit(r, 12);
    msg->requests = 2;
  }
  /* Only 27 characters, 162 bits, get this far. */
  if (bits >= 160) {
    msg->spare3 = (uint8_t)get_6bit(r, 2);
    msg->destinationMmsiB = get_6bit(r, 30);
    msg->messageTypeB1 = (uint8_t)get_6bit(r, 6);
    msg->slotOffsetB1 = get_6bit(r, 12);
    msg->spare4 = (uint8_t)get_6bit(r, 2);
    msg->requests = 3;
  }
  return kAisDecoded;
}
