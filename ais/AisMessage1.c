/* AisMessage1.c: types 1 and 2, the class A position report (scheduled and
 * assigned-scheduled), 168 bits. Checked against real sentences and against
 * payloads built field by field (ais/AisMessages_test.cpp). */
#include "ais/AisDecoding.h"

#include <string.h>

/* The reader must stand just past the 6 type bits, which come from ais->messageType: the reads
   below add up to 162 bits, and 6 + 162 = 168, the 28 characters demanded. Their order is the
   layout, since each read moves the reader on; a second parse of the same assembly would start at
   its end. */
static int parsePositionReport(AisAssembly* ais, AisMessage1* msg) {
  if (ais == NULL || msg == NULL) return kAisArgumentMissing;
  if (lookout_payload_characters(ais) != 28) return kAisLengthRefused;
  memset(msg, 0, sizeof *msg);
  SixBitReader* r = &ais->payload;
  msg->messageType = ais->messageType;
  msg->repeatIndicator = (uint8_t)get_6bit(r, 2);
  msg->mmsi = get_6bit(r, 30);
  msg->navigationalStatus = (uint8_t)get_6bit(r, 4);
  msg->rateOfTurn = (uint8_t)get_6bit(r, 8);
  msg->speedOverGround = get_6bit(r, 10);
  msg->positionAccuracy = (uint8_t)get_6bit(r, 1);
  msg->longitude = lookout_signed_bits(r, 28);
  msg->latitude = lookout_signed_bits(r, 27);
  msg->courseOverGround = get_6bit(r, 12);
  msg->trueHeading = get_6bit(r, 9);
  msg->utcSecond = (uint8_t)get_6bit(r, 6);
  msg->regional = (uint8_t)get_6bit(r, 4);
  msg->spare = (uint8_t)get_6bit(r, 1);
  msg->raim = (uint8_t)get_6bit(r, 1);
  msg->syncState = (uint8_t)get_6bit(r, 2);
  msg->slotTimeout = (uint8_t)get_6bit(r, 3);
  msg->subMessage = get_6bit(r, 14);
  return kAisDecoded;
}

int parse_ais_1(AisAssembly* ais, AisMessage1* msg) {
  return parsePositionReport(ais, msg);
}

int parse_ais_2(AisAssembly* ais, AisMessage2* msg) {
  /* Needs AisMessage2 to be the same type as AisMessage1; messageType tells the two apart. */
  return parsePositionReport(ais, msg);
}
