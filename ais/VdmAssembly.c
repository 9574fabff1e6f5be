/* VdmAssembly.c: gathers the one to nine !..VDM / !..VDO sentences that carry
 * one AIS message into one payload, in the caller's AisAssembly record.
 *
 * A sentence is checked whole (checksum, sentence type, every field up to the
 * payload) before the group is touched, so a bad sentence never disturbs a
 * group in progress. A group starts only with sentence number 1: a fragment
 * whose first part was lost is refused rather than decoded as half a message,
 * and a new first sentence drops an unfinished group so that a lost fragment
 * does not also cost the next message. Checked in ais/VdmAssembly_test.cpp. */
#include "ais/Lookout.h"

#include <stddef.h>
#include <string.h>

enum {
  kAssembleComplete = 0,
  kAssembleNeedMore = 1,
  kAssembleChecksum = 2,
  kAssembleNotVdm = 3,
  kAssembleFieldMissing = 4,
  kAssembleOutOfSequence = 5,
};

/* NMEA allows at most nine sentences to one message (a single digit). */
static const unsigned int kMostSentences = 9;

/* The start of the field after the one at p, or NULL when that field ends the
 * data part of the sentence (at "*" or the end of the text). */
static const char* nextDataField(const char* p) {
  for (; *p != '\0' && *p != '*'; ++p)
    if (*p == ',') return p + 1;
  return NULL;
}

static bool isFieldEnd(char c) {
  return c == '\0' || c == ',' || c == '*';
}

static void clearGroup(AisAssembly* ais) {
  ais->sentenceCount = 0;
  ais->sentenceNumber = 0;
  ais->groupId = 0;
}

int assemble_vdm(AisAssembly* ais, const char* sentence) {
  if (ais == NULL || sentence == NULL) return kAssembleChecksum;
  uint8_t checksum = 0;
  if (check_nmea_checksum(sentence, &checksum) != 0) return kAssembleChecksum;

  /* "!AIVDM": start character, two talker characters, then VDM or VDO. Each
   * character is looked at only when the one before it was not the end. */
  const char* start = find_nmea_start(sentence);
  if (start[1] == '\0' || start[2] == '\0') return kAssembleNotVdm;
  if (strncmp(start + 3, "VDM", 3) != 0 && strncmp(start + 3, "VDO", 3) != 0)
    return kAssembleNotVdm;

  const char* countField = nextDataField(start);
  const char* numberField = countField != NULL ? nextDataField(countField) : NULL;
  const char* idField = numberField != NULL ? nextDataField(numberField) : NULL;
  const char* channelField = idField != NULL ? nextDataField(idField) : NULL;
  const char* payloadField = channelField != NULL ? nextDataField(channelField) : NULL;
  if (payloadField == NULL) return kAssembleFieldMissing;

  unsigned int count = nmea_uint(countField);
  unsigned int number = nmea_uint(numberField);
  unsigned int id = nmea_uint(idField);
  if (count < 1 || count > kMostSentences || number < 1 || number > count)
    return kAssembleFieldMissing;

  if (number == 1) {
    ais->sentenceCount = count;
    ais->sentenceNumber = 1;
    ais->groupId = id;
    init_6bit(&ais->payload);
  } else if (ais->sentenceCount == 0 || id != ais->groupId || number != ais->sentenceNumber + 1) {
    clearGroup(ais);
    init_6bit(&ais->payload);
    return kAssembleOutOfSequence;
  } else {
    ais->sentenceNumber += 1;
  }

  ais->channel = isFieldEnd(*channelField) ? '\0' : *channelField;

  SixBitReader* reader = &ais->payload;
  size_t length = 0;
  while (length < AIS_PAYLOAD_MAX && reader->characters[length] != '\0') ++length;
  for (const char* p = payloadField; !isFieldEnd(*p) && length < AIS_PAYLOAD_MAX; ++p)
    reader->characters[length++] = *p;
  reader->characters[length] = '\0';

  if (ais->sentenceCount == number) {
    clearGroup(ais);
    reader->next = 0;
    reader->pendingValue = 0;
    reader->pendingBits = 0;
    return kAssembleComplete;
  }
  return kAssembleNeedMore;
}
