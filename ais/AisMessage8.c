/* AisMessage8.c: type 8, the broadcast binary message, 56 to 1008 bits. The
 * application data is left to the caller in a copy of the reader. */
#include "ais/AisDecoding.h"

#include <string.h>

int parse_ais_8(AisAssembly* ais, AisMessage8* msg) {
  if (ais == NULL || msg == NULL) return kAisArgumentMissing;
  int bits = 6 * lookout_payload_characters(ais);
  if (bits < 56 || bits > 1008) return kAisLengthRefused;
  memset(msg, 0, sizeof *msg);
  SixBitReader* r = &ais->payload;
  msg->messageType = ais->messageType;
  msg->repeatIndicator = (uint8_t)get_6bit(r, 2);
  msg->mmsi = get_6bit(r, 30);
  msg->spare = (uint8_t)get_6bit(r, 2);
  msg->applicationId = get_6bit(r, 16);
  msg->data = *r;
  return kAisDecoded;
}
