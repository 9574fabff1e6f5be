/* AisMessage24.c: type 24, class B static data in two parts: part A the name
 * (160 bits, 27 characters), part B type, vendor, call sign and dimensions
 * (168 bits, 28 characters). Either length is accepted for either part. The
 * record is not cleared, so the two parts of one station fill one record. */
#include "ais/AisDecoding.h"

#include <string.h>

enum { kPartA = 0, kPartB = 1 };
enum { kReadPartA = 1, kReadPartB = 2 };

int parse_ais_24(AisAssembly* ais, AisMessage24* msg) {
  if (ais == NULL || msg == NULL) return kAisArgumentMissing;
  int characters = lookout_payload_characters(ais);
  if (characters != 27 && characters != 28) return kAisLengthRefused;
  SixBitReader* r = &ais->payload;
  uint8_t repeatIndicator = (uint8_t)get_6bit(r, 2);
  uint32_t mmsi = get_6bit(r, 30);
  uint8_t partNumber = (uint8_t)get_6bit(r, 2);
  if (partNumber != kPartA && partNumber != kPartB) return kAisPartRefused;
  msg->messageType = ais->messageType;
  msg->repeatIndicator = repeatIndicator;
  msg->mmsi = mmsi;
  msg->partNumber = partNumber;
  if (partNumber == kPartA) {
    lookout_read_text(r, msg->name, 20);
    msg->parts |= kReadPartA;
  } else {
    msg->shipType = (uint8_t)get_6bit(r, 8);
    lookout_read_text(r, msg->vendorId, 7);
    lookout_read_text(r, msg->callSign, 7);
    msg->distanceToBow = get_6bit(r, 9);
    msg->distanceToStern = get_6bit(r, 9);
    msg->distanceToPort = (uint8_t)get_6bit(r, 6);
    msg->distanceToStarboard = (uint8_t)get_6bit(r, 6);
    msg->spare = (uint8_t)get_6bit(r, 6);
    msg->parts |= kReadPartB;
  }
  return kAisDecoded;
}
