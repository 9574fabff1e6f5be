/* AisMessage22.c: type 22, channel management, 168 bits. Broadcast to the
 * stations inside a rectangle, or addressed to two stations whose MMSIs then
 * take the place of the corners. */
#include "ais/AisDecoding.h"

#include <string.h>

/* Corners are sent in 1/10 minute; records hold 1/10000 minute. */
static const int32_t kTenthMinuteToRecordUnits = 1000;

int parse_ais_22(AisAssembly* ais, AisMessage22* msg) {
  if (ais == NULL || msg == NULL) return kAisArgumentMissing;
  if (lookout_payload_characters(ais) != 28) return kAisLengthRefused;
  memset(msg, 0, sizeof *msg);
  SixBitReader* r = &ais->payload;
  msg->messageType = ais->messageType;
  msg->repeatIndicator = (uint8_t)get_6bit(r, 2);
  msg->mmsi = get_6bit(r, 30);
  msg->spare = (uint8_t)get_6bit(r, 2);
  msg->channelA = get_6bit(r, 12);
  msg->channelB = get_6bit(r, 12);
  msg->txRxMode = (uint8_t)get_6bit(r, 4);
  msg->power = (uint8_t)get_6bit(r, 1);
  uint32_t neLongitude = get_6bit(r, 18);
  uint32_t neLatitude = get_6bit(r, 17);
  uint32_t swLongitude = get_6bit(r, 18);
  uint32_t swLatitude = get_6bit(r, 17);
  msg->addressed = (uint8_t)get_6bit(r, 1);
  msg->bandA = (uint8_t)get_6bit(r, 1);
  msg->bandB = (uint8_t)get_6bit(r, 1);
  msg->zoneSize = (uint8_t)get_6bit(r, 3);
  if (msg->addressed) {
    /* The first 30 bits of each corner pair: 18 of longitude, 12 of latitude. */
    msg->destinationMmsiA = (neLongitude << 12) | (neLatitude >> 5);
    msg->destinationMmsiB = (swLongitude << 12) | (swLatitude >> 5);
  } else {
    int32_t value = (int32_t)neLongitude;
    conv_sign(1u << 17, &value);
    msg->neLongitude = value * kTenthMinuteToRecordUnits;
    value = (int32_t)neLatitude;
    conv_sign(1u << 16, &value);
    msg->neLatitude = value * kTenthMinuteToRecordUnits;
    value = (int32_t)swLongitude;
    conv_sign(1u << 17, &value);
    msg->swLongitude = value * kTenthMinuteToRecordUnits;
    value = (int32_t)swLatitude;
    conv_sign(1u << 16, &value);
    msg->swLatitude = value * kTenthMinuteToRecordUnits;
  }
  return kAisDecoded;
}
