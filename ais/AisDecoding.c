/* AisDecoding.c: the length check and the field readers that every message
 * decoder uses. */
#include "ais/AisDecoding.h"

#include <stddef.h>

int lookout_payload_characters(const AisAssembly* ais) {
  int count = 0;
  /* The bound is tested first, so a payload that fills the array without a terminator is not read
     past its end. */
  while (count < AIS_PAYLOAD_MAX && ais->payload.characters[count] != '\0') {
    if (binfrom6bit(ais->payload.characters[count]) < 0) return -1;
    ++count;
  }
  return count;
}

int32_t lookout_signed_bits(SixBitReader* reader, int n) {
  uint32_t mask = (1u << n) - 1u;
  int32_t value = (int32_t)(get_6bit(reader, n) & mask);
  conv_sign(1u << (n - 1), &value);
  return value;
}

void lookout_read_text(SixBitReader* reader, char* text, int count) {
  for (int i = 0; i < count; ++i) text[i] = ais2ascii((uint8_t)get_6bit(reader, 6));
  /* A count of zero or less gives an empty string. Padding at signs and spaces are not trimmed. */
  text[count < 0 ? 0 : count] = '\0';
}
