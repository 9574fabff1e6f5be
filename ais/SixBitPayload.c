/* SixBitPayload.c: the 6-bit armoured payload of AIS sentences and the bit
 * reader over it, with the sign and position helpers of the decoders. The
 * reader never looks past the payload's terminator nor past the end of its
 * buffer, even when handed a record with an inconsistent position. */
#include "ais/Lookout.h"

#include <stddef.h>

/* Keeps the low n bits, n from 0 to 6. */
static const uint8_t kLowBitsMask[7] = {0, 1, 3, 7, 15, 31, 63};

/* The value a character outside the 6-bit alphabet reads as. */
static const uint8_t kBadCharacterValue = 255;

int init_6bit(SixBitReader* reader) {
  if (reader == NULL) return 1;
  reader->characters[0] = '\0';
  reader->next = 0;
  reader->pendingValue = 0;
  reader->pendingBits = 0;
  return 0;
}

int sixbit_length(const SixBitReader* reader) {
  if (reader == NULL) return 0;
  int count = 0;
  while (count < AIS_PAYLOAD_MAX && reader->characters[count] != '\0') ++count;
  return reader->pendingBits + 6 * count;
}

int binfrom6bit(char c) {
  if (c >= '0' && c <= 'W') return c - 48;
  if (c >= '`' && c <= 'w') return c - 56;
  return -1;
}

int binto6bit(int value) {
  if (value >= 0 && value <= 39) return value + 48;
  if (value >= 40 && value <= 63) return value + 56;
  return -1;
}

unsigned int get_6bit(SixBitReader* reader, int n) {
  unsigned int result = 0;
  if (reader == NULL || n <= 0) return 0;
  if (reader->pendingBits > 6) reader->pendingBits = 6; /* a record we did not fill */
  while (n > 0) {
    if (reader->pendingBits > 0) {
      if (n < reader->pendingBits) {
        result = (result << n) + (unsigned int)(reader->pendingValue >> (reader->pendingBits - n));
        reader->pendingBits = (uint8_t)(reader->pendingBits - n);
        reader->pendingValue &= kLowBitsMask[reader->pendingBits];
        return result;
      }
      result = (result << reader->pendingBits) + reader->pendingValue;
      n -= reader->pendingBits;
      reader->pendingBits = 0;
      reader->pendingValue = 0;
    }
    if (reader->next >= AIS_PAYLOAD_MAX || reader->characters[reader->next] == '\0')
      return result; /* bits beyond the payload are not filled in */
    int value = binfrom6bit(reader->characters[reader->next]);
    reader->pendingValue = value < 0 ? kBadCharacterValue : (uint8_t)value;
    reader->pendingBits = 6;
    reader->next += 1;
  }
  return result;
}

int get_timetag(SixBitReader* reader, uint8_t timetag[4]) {
  if (reader == NULL || timetag == NULL) return 1;
  if (sixbit_length(reader) < 20) return 2;
  timetag[0] = (uint8_t)get_6bit(reader, 4); /* month */
  timetag[1] = (uint8_t)get_6bit(reader, 5); /* day */
  timetag[2] = (uint8_t)get_6bit(reader, 5); /* hour */
  timetag[3] = (uint8_t)get_6bit(reader, 6); /* minute */
  return 0;
}

void conv_sign(uint32_t signBit, int32_t* value) {
  if (value == NULL) return;
  uint32_t bits = (uint32_t)*value;
  if ((bits & signBit) != 0) *value = (int32_t)(bits - 2u * signBit);
}

char ais2ascii(uint8_t value) {
  value &= 63;
  return (char)(value < 32 ? value + 64 : value);
}

void conv_pos(int32_t* latitude, int32_t* longitude) {
  conv_sign(1u << 26, latitude);
  conv_sign(1u << 27, longitude);
}

int pos2ddd(int32_t latitude, int32_t longitude, double* latitudeDegrees,
            double* longitudeDegrees) {
  if (latitudeDegrees == NULL || longitudeDegrees == NULL) return 1;
  *latitudeDegrees = latitude / 600000.0;
  *longitudeDegrees = longitude / 600000.0;
  return 0;
}

int pos2dmm(int32_t latitude, int32_t longitude, int16_t* latitudeDegrees, double* latitudeMinutes,
            int16_t* longitudeDegrees, double* longitudeMinutes) {
  if (latitudeDegrees == NULL || latitudeMinutes == NULL || longitudeDegrees == NULL ||
      longitudeMinutes == NULL)
    return 1;
  /* int32 / 600000 fits 16 bits: at most 3579 whole degrees. */
  *latitudeDegrees = (int16_t)(latitude / 600000);
  *longitudeDegrees = (int16_t)(longitude / 600000);
  int32_t latitudeRest = latitude % 600000;
  int32_t longitudeRest = longitude % 600000;
  *latitudeMinutes = (latitudeRest < 0 ? -latitudeRest : latitudeRest) / 10000.0;
  *longitudeMinutes = (longitudeRest < 0 ? -longitudeRest : longitudeRest) / 10000.0;
  return 0;
}
