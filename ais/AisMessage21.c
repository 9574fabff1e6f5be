/* AisMessage21.c: type 21, the aid-to-navigation report, 272 bits and a name
 * extension of up to 14 characters. Real aids to navigation also send longer
 * reports (368 bits, 62 characters, seen from shore stations): those are read
 * too, the extension taken up to its 14 characters and the rest ignored. */
#include "ais/AisDecoding.h"

#include <string.h>

int parse_ais_21(AisAssembly* ais, AisMessage21* msg) {
  if (ais == NULL || msg == NULL) return kAisArgumentMissing;
  int bits = 6 * lookout_payload_characters(ais);
  if (bits < 272) return kAisLengthRefused;
  memset(msg, 0, sizeof *msg);
  SixBitReader* r = &ais->payload;
  msg->messageType = ais->messageType;
  msg->repeatIndicator = (uint8_t)get_6bit(r, 2);
  msg->mmsi = get_6bit(r, 30);
  msg->aidType = (uint8_t)get_6bit(r, 5);
  lookout_read_text(r, msg->name, 20);
  msg->positionAccuracy = (uint8_t)get_6bit(r, 1);
  msg->longitude = lookout_signed_bits(r, 28);
  msg->latitude = lookout_signed_bits(r, 27);
  msg->distanceToBow = get_6bit(r, 9);
  msg->distanceToStern = get_6bit(r, 9);
  msg->distanceToPort = (uint8_t)get_6bit(r, 6);
  msg->distanceToStarboard = (uint8_t)get_6bit(r, 6);
  msg->positionFixingDeviceType = (uint8_t)get_6bit(r, 4);
  msg->utcSecond = (uint8_t)get_6bit(r, 6);
  msg->offPosition = (uint8_t)get_6bit(r, 1);
  msg->regional = (uint8_t)get_6bit(r, 8);
  msg->raim = (uint8_t)get_6bit(r, 1);
  msg->virtualAid = (uint8_t)get_6bit(r, 1);
  msg->assigned = (uint8_t)get_6bit(r, 1);
  msg->spare = (uint8_t)get_6bit(r, 1);
  int extension = (bits - 272) / 6;
  if (extension > 14) extension = 14;
  lookout_read_text(r, msg->nameExtension, extension);
  return kAisDecoded;
}
