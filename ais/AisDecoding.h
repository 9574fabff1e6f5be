/* AisDecoding.h: helpers shared by the message decoders of the library; not
 * part of its public interface (hidden from the shared library's exports). */
#ifndef KEELHAVEN_AIS_AISDECODING_H
#define KEELHAVEN_AIS_AISDECODING_H

#include "ais/Lookout.h"

#define LOOKOUT_INTERNAL __attribute__((visibility("hidden")))

/* Decoder results. */
enum {
  kAisDecoded = 0,
  kAisArgumentMissing = 1,
  kAisLengthRefused = 2,
  kAisPartRefused = 3,
};

/* The number of payload characters of the message, or -1 when one of them is
 * outside the 6-bit alphabet (such a payload is refused whole). */
LOOKOUT_INTERNAL int lookout_payload_characters(const AisAssembly* ais);

/* The next n bits (n <= 31) as a two's-complement number of that width. */
LOOKOUT_INTERNAL int32_t lookout_signed_bits(SixBitReader* reader, int n);

/* Reads count 6-bit characters as ASCII into text and terminates it; text
 * holds count + 1 bytes. */
LOOKOUT_INTERNAL void lookout_read_text(SixBitReader* reader, char* text, int count);

#endif /* KEELHAVEN_AIS_AISDECODING_H */
