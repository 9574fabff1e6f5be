/* AisMessage7.c: type 7, the binary acknowledgement, and type 13, the safety
 * acknowledgement of the same layout: one to four destinations, 72 to 168
 * bits. */
#include "ais/AisDecoding.h"

#include <string.h>

static int parseAcknowledgement(AisAssembly* ais, AisMessage7* msg) {
  if (ais == NULL || msg == NULL) return kAisArgumentMissing;
  int bits = 6 * lookout_payload_characters(ais);
  if (bits < 72 || bits > 168) return kAisLengthRefused;
  memset(msg, 0, sizeof *msg);
  SixBitReader* r = &ais->payload;
  msg->messageType = ais->messageType;
  msg->repeatIndicator = (uint8_t)get_6bit(r, 2);
  msg->mmsi = get_6bit(r, 30);
  msg->spare = (uint8_t)get_6bit(r, 2);
  /* 40 bits of header, then 32 bits per destination. */
  msg->count = (uint8_t)((bits - 40) / 32);
  for (int i = 0; i < msg->count; ++i) {
    msg->destinationMmsi[i] = get_6bit(r, 30);
    msg->sequenceNumber[i] = (uint8_t)get_6bit(r, 2);
  }
  return kAisDecoded;
}

int parse_ais_7(AisAssembly* ais, AisMessage7* msg) {
  return parseAcknowledgement(ais, msg);
}

int parse_ais_13(AisAssembly* ais, AisMessage13* msg) {
  return parseAcknowledgement(ais, msg);
}
