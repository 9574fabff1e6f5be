/* AisMessage16.c: type 16, the assigned mode command for one station (96
 * bits, the last 4 spare) or two (144 bits). */
#include "ais/AisDecoding.h"

#include <string.h>

int parse_ais_16(AisAssembly* ais, AisMessage16* msg) {
  if (ais == NULL || msg == NULL) return kAisArgumentMissing;
  int bits = 6 * lookout_payload_characters(ais);
  /* 16 or 24 characters; the -6 that a bad character gives matches neither. */
  if (bits != 96 && bits != 144) return kAisLengthRefused;
  memset(msg, 0, sizeof *msg);
  SixBitReader* r = &ais->payload;
  msg->messageType = ais->messageType;
  msg->repeatIndicator = (uint8_t)get_6bit(r, 2);
  msg->mmsi = get_6bit(r, 30);
  msg->spare = (uint8_t)get_6bit(r, 2);
  msg->destinationMmsiA = get_6bit(r, 30);
  msg->offsetA = get_6bit(r, 12);
  msg->incrementA = get_6bit(r, 10);
  /* 92 bits are used up here, the type included. A second station takes 30 + 12 + 10 = 52 more, up
     to 144; a single one leaves 4, up to 96, and the second station's fields stay zero. */
  if (bits == 144) {
    msg->destinationMmsiB = get_6bit(r, 30);
    msg->offsetB = get_6bit(r, 12);
    msg->incrementB = get_6bit(r, 10);
    msg->count = 2;
  } else {
    msg->spare2 = (uint8_t)get_6bit(r, 4);
    msg->count = 1;
  }
  return kAisDecoded;
}
