/* AisMessage12.c: type 12, the addressed safety related text message, 72 to
 * 1008 bits: a 72-bit header and up to 156 characters of text. */
#include "ais/AisDecoding.h"

#include <string.h>

int parse_ais_12(AisAssembly* ais, AisMessage12* msg) {
  if (ais == NULL || msg == NULL) return kAisArgumentMissing;
  int bits = 6 * lookout_payload_characters(ais);
  if (bits < 72 || bits > 1008) return kAisLengthRefused;
  memset(msg, 0, sizeof *msg);
  SixBitReader* r = &ais->payload;
  msg->messageType = ais->messageType;
  msg->repeatIndicator = (uint8_t)get_6bit(r, 2);
  msg->mmsi = get_6bit(r, 30);
  msg->sequenceNumber = (uint8_t)get_6bit(r, 2);
  msg->destinationMmsi = get_6bit(r, 30);
  msg->retransmit = (uint8_t)get_6bit(r, 1);
  msg->spare = (uint8_t)get_6bit(r, 1);
  int characters = (bits - 72) / 6;
  if (characters > 156) characters = 156;
  lookout_read_text(r, msg->message, characters);
  return kAisDecoded;
}
