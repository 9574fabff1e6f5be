/* NmeaFraming.c: NMEA 0183 sentence framing: the start character, the
 * comma-separated fields and the "*hh" checksum. Every walk stops at the
 * text's terminator. Checked against real GPS and AIS sentences in
 * ais/NmeaFraming_test.cpp. */
#include "ais/Lookout.h"

#include <stddef.h>

static bool isFieldEnd(char c) {
  return c == '\0' || c == ',' || c == '*';
}

bool ZQIsNMEAString(const char* text) {
  if (text == NULL) return false;
  bool start = false;
  bool star = false;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '$' || *p == '!') start = true;
    if (*p == '*') star = true;
  }
  return start && star;
}

const char* find_nmea_start(const char* text) {
  if (text == NULL) return NULL;
  for (const char* p = text; *p != '\0'; ++p)
    if (*p == '!' || *p == '$') return p;
  return NULL;
}

const char* nmea_next_field(const char* p) {
  if (p == NULL) return NULL;
  for (; *p != '\0'; ++p)
    if (*p == ',' || *p == '*') return p + 1;
  return NULL;
}

unsigned int nmea_uint(const char* p) {
  unsigned int value = 0;
  if (p == NULL) return 0;
  for (; !isFieldEnd(*p); ++p) value = value * 10u + (unsigned int)((unsigned char)*p - '0');
  return value;
}

void nmea_copy_field(char* dest, const char* src, int n) {
  if (dest == NULL) return;
  int copied = 0;
  if (src != NULL)
    for (; copied < n && !isFieldEnd(src[copied]); ++copied) dest[copied] = src[copied];
  dest[copied] = '\0';
}

int ahextobin(const char* p) {
  if (p == NULL) return -1;
  char c = *p;
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

/* The checksum of the span and the "*" that ends it, or NULL on failure. */
static const char* checksumSpan(const char* text, uint8_t* sum) {
  const char* p = find_nmea_start(text);
  if (p == NULL) return NULL;
  uint8_t x = 0;
  for (++p; *p != '*'; ++p) {
    if (*p == '\0' || *p == '!' || *p == '$') return NULL;
    x ^= (uint8_t)*p;
  }
  *sum = x;
  return p;
}

int nmea_checksum(const char* text, uint8_t* checksum) {
  if (text == NULL || checksum == NULL) return 1;
  uint8_t sum = 0;
  if (checksumSpan(text, &sum) == NULL) return 1;
  *checksum = sum;
  return 0;
}

int check_nmea_checksum(const char* text, uint8_t* checksum) {
  if (text == NULL || checksum == NULL) return 2;
  uint8_t sum = 0;
  const char* star = checksumSpan(text, &sum);
  if (star == NULL) return 2;
  *checksum = sum;
  /* The second digit is looked at only when the first is there: a text that
   * ends right after "*" must not be read past its terminator. */
  int high = ahextobin(star + 1);
  if (high < 0) return 1;
  int low = ahextobin(star + 2);
  if (low < 0) return 1;
  return (high * 16 + low) == sum ? 0 : 2;
}
