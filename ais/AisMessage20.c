/* AisMessage20.c: type 20, data link management: one to four slot
 * reservations, 72 to 162 bits. */
#include "ais/AisDecoding.h"

#include <string.h>

int parse_ais_20(AisAssembly* ais, AisMessage20* msg) {
  if (ais == NULL || msg == NULL) return kAisArgumentMissing;
  int bits = 6 * lookout_payload_characters(ais);
  if (bits < 72 || bits > 162) return kAisLengthRefused;
  memset(msg, 0, sizeof *msg);
  SixBitReader* r = &ais->payload;
  msg->messageType = ais->messageType;
  msg->repeatIndicator = (uint8_t)get_6bit(r, 2);
  msg->mmsi = get_6bit(r, 30);
  msg->spare = (uint8_t)get_6bit(r, 2);
  /* 40 bits of header, then 30 bits per reservation. */
  msg->count = (uint8_t)((bits - 40) / 30);
  for (int i = 0; i < msg->count; ++i) {
    msg->offset[i] = get_6bit(r, 12);
    msg->numberOfSlots[i] = (uint8_t)get_6bit(r, 4);
    msg->timeout[i] = (uint8_t)get_6bit(r, 3);
    msg->increment[i] = get_6bit(r, 11);
  }
  return kAisDecoded;
}
