/* AisMessage9.c: type 9, the position report of a search-and-rescue
 * aircraft, 168 bits. */
#include "ais/AisDecoding.h"

#include <string.h>

int parse_ais_9(AisAssembly* ais, AisMessage9* msg) {
  if (ais == NULL || msg == NULL) return kAisArgumentMissing;
  if (lookout_payload_characters(ais) != 28) return kAisLengthRefused;
  memset(msg, 0, sizeof *msg);
  SixBitReader* r = &ais->payload;
  msg->messageType = ais->messageType;
  msg->repeatIndicator = (uint8_t)get_6bit(r, 2);
  msg->mmsi = get_6bit(r, 30);
  msg->altitude = get_6bit(r, 12);
  msg->speedOverGround = get_6bit(r, 10);
  msg->positionAccuracy = (uint8_t)get_6bit(r, 1);
  msg->longitude = lookout_signed_bits(r, 28);
  msg->latitude = lookout_signed_bits(r, 27);
  msg->courseOverGround = get_6bit(r, 12);
  msg->utcSecond = (uint8_t)get_6bit(r, 6);
  msg->regional = (uint8_t)get_6bit(r, 8);
  msg->dte = (uint8_t)get_6bit(r, 1);
  msg->spare = (uint8_t)get_6bit(r, 3);
  msg->assigned = (uint8_t)get_6bit(r, 1);
  msg->raim = (uint8_t)get_6bit(r, 1);
  msg->commStateSelector = (uint8_t)get_6bit(r, 1);
  msg->syncState = (uint8_t)get_6bit(r, 2);
  /* Both forms of the communication state take 17 bits, 3 + 14 or 13 + 3 + 1, so the message ends
     at 168 bits either way. The fields of the form that was not sent keep the zeros from memset,
     so a caller must look at commStateSelector before taking such a zero as a value. */
  if (msg->commStateSelector == 0) {
    msg->slotTimeout = (uint8_t)get_6bit(r, 3);
    msg->subMessage = get_6bit(r, 14);
  } else {
    msg->slotIncrement = get_6bit(r, 13);
    msg->numberOfSlots = (uint8_t)get_6bit(r, 3);
    msg->keep = (uint8_t)get_6bit(r, 1);
  }
  return kAisDecoded;
}
