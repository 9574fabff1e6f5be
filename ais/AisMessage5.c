/* AisMessage5.c: type 5, static and voyage related data of a class A ship,
 * 424 bits sent as 71 characters (2 fill bits), normally in two sentences. */
#include "ais/AisDecoding.h"

#include <string.h>

int parse_ais_5(AisAssembly* ais, AisMessage5* msg) {
  if (ais == NULL || msg == NULL) return kAisArgumentMissing;
  /* 71 characters are 426 bits, 424 of data and 2 of fill. The second sentence alone is far
     shorter and is refused. */
  if (lookout_payload_characters(ais) != 71) return kAisLengthRefused;
  memset(msg, 0, sizeof *msg);
  SixBitReader* r = &ais->payload;
  msg->messageType = ais->messageType;
  msg->repeatIndicator = (uint8_t)get_6bit(r, 2);
  msg->mmsi = get_6bit(r, 30);
  msg->aisVersion = (uint8_t)get_6bit(r, 2);
  msg->imoNumber = get_6bit(r, 30);
  lookout_read_text(r, msg->callSign, 7);
  lookout_read_text(r, msg->name, 20);
  msg->shipType = (uint8_t)get_6bit(r, 8);
  msg->distanceToBow = get_6bit(r, 9);
  msg->distanceToStern = get_6bit(r, 9);
  msg->distanceToPort = (uint8_t)get_6bit(r, 6);
  msg->distanceToStarboard = (uint8_t)get_6bit(r, 6);
  msg->positionFixingDeviceType = (uint8_t)get_6bit(r, 4);
  /* Each part is read in its own statement because the reads must happen in this order, and C does
     not fix the order in which the operands of one sum are evaluated. */
  uint32_t month = get_6bit(r, 4);
  uint32_t day = get_6bit(r, 5);
  uint32_t hour = get_6bit(r, 5);
  uint32_t minute = get_6bit(r, 6);
  /* Packed in decimal as MMDDHHMM: 12, 31, 24 and 60 give 12312460. */
  msg->eta = month * 1000000u + day * 10000u + hour * 100u + minute;
  msg->draught = (uint8_t)get_6bit(r, 8);
  lookout_read_text(r, msg->destination, 20);
  msg->dte = (uint8_t)get_6bit(r, 1);
  msg->spare = (uint8_t)get_6bit(r, 1);
  return kAisDecoded;
}
