/* AisMessage14.c: type 14, the broadcast safety related text message, 40 to
 * 1008 bits: a 40-bit header and up to 161 characters of text. */
#include "ais/AisDecoding.h"

#include <string.h>

int parse_ais_14(AisAssembly* ais, AisMessage14* msg) {
  if (ais == NULL || msg == NULL) return kAisArgumentMissing;
  int bits = 6 * lookout_payload_characters(ais);
  if (bits < 40 || bits > 1008) return kAisLengthRefused;
  memset(msg, 0, sizeof *msg);
  SixBitReader* r = &ais->payload;
  msg->messageType = ais->messageType;
  msg->repeatIndicator = (uint8_t)get_6bit(r, 2);
  msg->mmsi = get_6bit(r, 30);
  msg->spare = (uint8_t)get_6bit(r, 2);
  int characters = (bits - 40) / 6;
  if (characters > 161) characters = 161;
  lookout_read_text(r, msg->message, characters);
  return kAisDecoded;
}
