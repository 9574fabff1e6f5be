/* Lookout.h: the public C interface of the Lookout AIS library.
 *
 * Three layers, all plain C and callable from C or C++:
 *  - NMEA 0183 framing: start character, comma-separated fields, the "*hh"
 *    checksum (ais/NmeaFraming.c);
 *  - the 6-bit armoured payload of !AIVDM / !AIVDO sentences, the assembly of
 *    the one to nine sentences of one AIS message (ais/VdmAssembly.c) and the
 *    bit reader over it (ais/SixBitPayload.c);
 *  - one decoder per ITU-R M.1371 message type, 1 to 24, each filling a plain
 *    record of raw radio units (ais/AisMessage<N>.c).
 *
 * Nothing here allocates memory or keeps global state: the caller owns every
 * record. Every function accepts null pointers (it then returns its failure
 * result) and never reads past the terminator of a text nor writes past the
 * end of a record, whatever the input.
 *
 * Example: one complete position report
 *   AisAssembly ais;  memset(&ais, 0, sizeof ais);
 *   if (assemble_vdm(&ais, "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C") == 0) {
 *     ais.messageType = (uint8_t)get_6bit(&ais.payload, 6);      // 1
 *     AisMessage1 report;
 *     if (parse_ais_1(&ais, &report) == 0) use(report.latitude, report.longitude);
 *   }
 *
 * Units shared by all records: positions are whole numbers of 1/10000 minute
 * of arc (600000 a degree), longitude a 28-bit and latitude a 27-bit two's
 * complement field, stored signed and sign-extended; 181 degrees (108600000)
 * and 91 degrees (54600000) mean "not available". Texts are 6-bit characters
 * converted to ASCII with a terminating zero; the padding character "@" and
 * trailing blanks are kept (the users trim them). A payload's length is judged
 * by its number of characters; fill bits are not counted.
 *
 * The C++ side of the library (display converters, constants) has its own
 * headers: ais/LookoutConstants.hpp and ais/ZQAIS...VT.hpp.
 */
#ifndef KEELHAVEN_AIS_LOOKOUT_H
#define KEELHAVEN_AIS_LOOKOUT_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------------- */
/* Records of the framing layer                                            */
/* ---------------------------------------------------------------------- */

/* Most payload characters one message can gather, its terminator not counted. */
#define AIS_PAYLOAD_MAX 255

/* The armoured payload of one message and the read position of its bit reader.
 * `next` is an index (not a pointer), so a copy of the record reads on from
 * where the original stood. 264 bytes. */
typedef struct SixBitReader {
  char characters[AIS_PAYLOAD_MAX + 1]; /* payload characters as received, zero-terminated */
  uint32_t next;                        /* index in characters of the next character to decode */
  uint8_t pendingValue; /* low bits of the last decoded character not yet delivered */
  uint8_t pendingBits;  /* how many such bits are left, 0 to 6 */
} SixBitReader;

/* The group of sentences being assembled into one message. A plain record:
 * copy it whole to hand a complete message on. 284 bytes. */
typedef struct AisAssembly {
  uint8_t messageType;     /* set by the caller from the first 6 payload bits */
  uint32_t groupId;        /* sequential message identifier of the group (0: field empty) */
  uint32_t sentenceCount;  /* sentences of the group in progress; 0 = no group in progress */
  uint32_t sentenceNumber; /* number of the last sentence taken into the group */
  char channel;            /* first character of the radio channel field (0 when empty) */
  SixBitReader payload;
} AisAssembly;

/* ---------------------------------------------------------------------- */
/* NMEA framing (ais/NmeaFraming.c)                                        */
/* ---------------------------------------------------------------------- */

/* True when the text contains "$" or "!", and contains "*". */
bool ZQIsNMEAString(const char* text);

/* The first "!" or "$" of the text, or NULL when there is neither. */
const char* find_nmea_start(const char* text);

/* The position just after the first "," or "*" at or after p; NULL when the
 * text ends first. */
const char* nmea_next_field(const char* p);

/* Decimal value of the field starting at p, up to the next ",", "*" or the
 * end: value * 10 + (character - '0') for each character (unsigned, wrapping);
 * an empty field or NULL gives 0. */
unsigned int nmea_uint(const char* p);

/* Copies the field at src (up to ",", "*" or the end), at most n characters,
 * to dest and terminates it; dest must hold n + 1 bytes. n < 0 counts as 0. */
void nmea_copy_field(char* dest, const char* src, int n);

/* Value of the hexadecimal digit at p ("0"-"9", "A"-"F", "a"-"f"), else -1. */
int ahextobin(const char* p);

/* Exclusive or of every character after the first "!" or "$" up to the
 * following "*", stored in *checksum. 0 on success; 1 when an argument is
 * missing, there is no start character, or the text, a "!" or a "$" ends the
 * span before a "*". */
int nmea_checksum(const char* text, uint8_t* checksum);

/* 0: the computed checksum (also stored in *checksum) equals the two
 * hexadecimal digits, either case, after the "*" that ends the span;
 * 1: one of those two characters is not a hexadecimal digit (or missing);
 * 2: an argument missing, nmea_checksum failed, or the values differ. */
int check_nmea_checksum(const char* text, uint8_t* checksum);

/* ---------------------------------------------------------------------- */
/* The 6-bit payload (ais/SixBitPayload.c)                                 */
/* ---------------------------------------------------------------------- */

/* Empties the payload and rewinds the reader. 0, or 1 for NULL. */
int init_6bit(SixBitReader* reader);

/* pendingBits + 6 * the number of payload characters; 0 for NULL. */
int sixbit_length(const SixBitReader* reader);

/* "0"-"W" -> 0-39, "`"-"w" -> 40-63, anything else -1. */
int binfrom6bit(char c);

/* 0-39 -> "0"-"W", 40-63 -> "`"-"w", anything else -1. */
int binto6bit(int value);

/* The next n bits of the payload, most significant first (n <= 32). At the end
 * of the payload it returns the bits gathered so far, unshifted; n <= 0 or a
 * NULL reader gives 0. A character outside the 6-bit alphabet counts as the
 * value 255 (the decoders refuse such payloads before reading them). */
unsigned int get_6bit(SixBitReader* reader, int n);

/* Reads 4, 5, 5 and 6 bits into month, day, hour and minute. 0; 1 for a
 * missing argument; 2 when sixbit_length is below 20. */
int get_timetag(SixBitReader* reader, uint8_t timetag[4]);

/* When *value has signBit set, *value -= 2 * signBit (two's complement of a
 * field whose top bit is signBit). */
void conv_sign(uint32_t signBit, int32_t* value);

/* 6-bit value to ASCII: 0-31 -> "@"-"_", 32-63 unchanged (" "-"?"). Only the
 * low 6 bits of the value count. */
char ais2ascii(uint8_t value);

/* Sign-extends a 27-bit latitude and a 28-bit longitude in place. */
void conv_pos(int32_t* latitude, int32_t* longitude);

/* Each position / 600000 as decimal degrees. 0; 1 for a missing output. */
int pos2ddd(int32_t latitude, int32_t longitude, double* latitudeDegrees, double* longitudeDegrees);

/* Whole degrees (truncated toward zero) and the absolute remainder in minutes.
 * 0; 1 for a missing output. */
int pos2dmm(int32_t latitude, int32_t longitude, int16_t* latitudeDegrees, double* latitudeMinutes,
            int16_t* longitudeDegrees, double* longitudeMinutes);

/* ---------------------------------------------------------------------- */
/* Sentence assembly (ais/VdmAssembly.c)                                   */
/* ---------------------------------------------------------------------- */

/* Takes one !..VDM or !..VDO sentence into the group of `ais`.
 *  0 the message is complete (payload in ais->payload, reader at its start);
 *  1 more sentences needed;
 *  2 checksum fault (or an argument missing);
 *  3 not a VDM or VDO sentence;
 *  4 a field missing, or a sentence count or number outside 1 to 9, or a
 *    number above the count;
 *  5 out of sequence: a continuation with no group in progress, or one whose
 *    identifier or number does not follow the group (which is then dropped).
 * On 2, 3 and 4 a group in progress is left as it was. A sentence numbered 1
 * always starts a new group, dropping an unfinished one. Payload characters
 * beyond AIS_PAYLOAD_MAX are dropped. */
int assemble_vdm(AisAssembly* ais, const char* sentence);

/* ---------------------------------------------------------------------- */
/* Message records                                                         */
/* ---------------------------------------------------------------------- */
/* Every record starts with messageType (copied from the assembly record),
 * repeatIndicator and mmsi; the fields follow in payload order. */

/* Types 1 and 2: position report (class A), 28 characters. */
typedef struct AisMessage1 {
  uint8_t messageType;
  uint8_t repeatIndicator;
  uint32_t mmsi;
  uint8_t navigationalStatus; /* 0-15; 15 not defined */
  uint8_t rateOfTurn;        /* AIS encoding, read as int8_t: -128 not available, +-127 fast turn */
  uint32_t speedOverGround;  /* 0.1 kn; 1023 not available */
  uint8_t positionAccuracy;  /* 1 high (< 10 m), 0 low */
  int32_t longitude;         /* 1/10000 min; 108600000 not available */
  int32_t latitude;          /* 1/10000 min; 54600000 not available */
  uint32_t courseOverGround; /* 0.1 degree; 3600 not available */
  uint32_t trueHeading;      /* whole degrees; 511 not available */
  uint8_t utcSecond;         /* 60 not available, 61-63 special */
  uint8_t regional;
  uint8_t spare;
  uint8_t raim;
  uint8_t syncState;
  uint8_t slotTimeout;
  uint32_t subMessage;
} AisMessage1;
typedef AisMessage1 AisMessage2;

/* Type 3: position report (class A, assigned schedule), 28 characters. */
typedef struct AisMessage3 {
  uint8_t messageType;
  uint8_t repeatIndicator;
  uint32_t mmsi;
  uint8_t navigationalStatus;
  uint8_t rateOfTurn; /* as type 1 */
  uint32_t speedOverGround;
  uint8_t positionAccuracy;
  int32_t longitude;
  int32_t latitude;
  uint32_t courseOverGround;
  uint32_t trueHeading;
  uint8_t utcSecond;
  uint8_t regional;
  uint8_t spare;
  uint8_t raim;
  uint8_t syncState;
  uint32_t slotIncrement;
  uint8_t numberOfSlots;
  uint8_t keep;
} AisMessage3;

/* Types 4 and 11: base station report and UTC/date response, 28 characters. */
typedef struct AisMessage4 {
  uint8_t messageType;
  uint8_t repeatIndicator;
  uint32_t mmsi;
  uint32_t utcYear;  /* 0 not available */
  uint8_t utcMonth;  /* 0 not available */
  uint8_t utcDay;    /* 0 not available */
  uint8_t utcHour;   /* 24 not available */
  uint8_t utcMinute; /* 60 not available */
  uint8_t utcSecond; /* 60 not available */
  uint8_t positionAccuracy;
  int32_t longitude;
  int32_t latitude;
  uint8_t positionFixingDeviceType; /* 0 undefined, 1 GPS, ... 8 Galileo */
  uint32_t spare;
  uint8_t raim;
  uint8_t syncState;
  uint8_t slotTimeout;
  uint32_t subMessage;
} AisMessage4;
typedef AisMessage4 AisMessage11;

/* Type 5: static and voyage related data, 71 characters (two sentences). */
typedef struct AisMessage5 {
  uint8_t messageType;
  uint8_t repeatIndicator;
  uint32_t mmsi;
  uint8_t aisVersion;
  uint32_t imoNumber;
  char callSign[7 + 1];
  char name[20 + 1];
  uint8_t shipType;       /* ship and cargo type, 0 not available */
  uint32_t distanceToBow; /* metres from the antenna */
  uint32_t distanceToStern;
  uint8_t distanceToPort;
  uint8_t distanceToStarboard;
  uint8_t positionFixingDeviceType;
  uint32_t
      eta; /* month*1000000 + day*10000 + hour*100 + minute; month/day 0, hour 24, minute 60 n/a */
  uint8_t draught; /* 0.1 m */
  char destination[20 + 1];
  uint8_t dte;
  uint8_t spare;
} AisMessage5;

/* Type 6: addressed binary message, 88 to 1008 bits. */
typedef struct AisMessage6 {
  uint8_t messageType;
  uint8_t repeatIndicator;
  uint32_t mmsi;
  uint8_t sequenceNumber;
  uint32_t destinationMmsi;
  uint8_t retransmit;
  uint8_t spare;
  uint32_t applicationId; /* designated area code * 64 + function identifier */
  SixBitReader data;      /* a copy of the reader, standing at the application data */
} AisMessage6;

/* Types 7 and 13: binary and safety acknowledgements, 72 to 168 bits. */
typedef struct AisMessage7 {
  uint8_t messageType;
  uint8_t repeatIndicator;
  uint32_t mmsi;
  uint8_t spare;
  uint32_t destinationMmsi[4];
  uint8_t sequenceNumber[4];
  uint8_t count; /* acknowledged destinations, 1 to 4 */
} AisMessage7;
typedef AisMessage7 AisMessage13;

/* Type 8: broadcast binary message, 56 to 1008 bits. */
typedef struct AisMessage8 {
  uint8_t messageType;
  uint8_t repeatIndicator;
  uint32_t mmsi;
  uint8_t spare;
  uint32_t applicationId;
  SixBitReader data;
} AisMessage8;

/* Type 9: search-and-rescue aircraft position report, 28 characters. */
typedef struct AisMessage9 {
  uint8_t messageType;
  uint8_t repeatIndicator;
  uint32_t mmsi;
  uint32_t altitude;        /* metres; 4095 not available */
  uint32_t speedOverGround; /* whole knots; 1023 not available */
  uint8_t positionAccuracy;
  int32_t longitude;
  int32_t latitude;
  uint32_t courseOverGround; /* 0.1 degree; 3600 not available */
  uint8_t utcSecond;
  uint8_t regional;
  uint8_t dte;
  uint8_t spare;
  uint8_t assigned;
  uint8_t raim;
  uint8_t commStateSelector; /* 0: slot time-out and sub-message; 1: increment, slots, keep */
  uint8_t syncState;
  uint8_t slotTimeout;
  uint32_t subMessage;
  uint32_t slotIncrement;
  uint8_t numberOfSlots;
  uint8_t keep;
} AisMessage9;

/* Type 10: UTC and date inquiry, 12 characters. */
typedef struct AisMessage10 {
  uint8_t messageType;
  uint8_t repeatIndicator;
  uint32_t mmsi;
  uint8_t spare;
  uint32_t destinationMmsi;
  uint8_t spare2;
} AisMessage10;

/* Type 12: addressed safety related message, 12 to 168 characters. */
typedef struct AisMessage12 {
  uint8_t messageType;
  uint8_t repeatIndicator;
  uint32_t mmsi;
  uint8_t sequenceNumber;
  uint32_t destinationMmsi;
  uint8_t retransmit;
  uint8_t spare;
  char message[156 + 1];
} AisMessage12;

/* Type 14: broadcast safety related message, 7 to 168 characters. */
typedef struct AisMessage14 {
  uint8_t messageType;
  uint8_t repeatIndicator;
  uint32_t mmsi;
  uint8_t spare;
  char message[161 + 1];
} AisMessage14;

/* Type 15: interrogation, 88 to 162 bits. Station A is asked for one or two
 * messages, station B for one. */
typedef struct AisMessage15 {
  uint8_t messageType;
  uint8_t repeatIndicator;
  uint32_t mmsi;
  uint8_t spare;
  uint32_t destinationMmsiA;
  uint8_t messageTypeA1;
  uint32_t slotOffsetA1;
  uint8_t spare2;
  uint8_t messageTypeA2;
  uint32_t slotOffsetA2;
  uint8_t spare3;
  uint32_t destinationMmsiB;
  uint8_t messageTypeB1;
  uint32_t slotOffsetB1;
  uint8_t spare4;
  uint8_t requests; /* 1 to 3 */
} AisMessage15;

/* Type 16: assigned mode command, 96 or 144 bits. */
typedef struct AisMessage16 {
  uint8_t messageType;
  uint8_t repeatIndicator;
  uint32_t mmsi;
  uint8_t spare;
  uint32_t destinationMmsiA;
  uint32_t offsetA;
  uint32_t incrementA;
  uint32_t destinationMmsiB;
  uint32_t offsetB;
  uint32_t incrementB;
  uint8_t spare2; /* the 4 closing bits of the one-station form */
  uint8_t count;  /* 1 or 2 */
} AisMessage16;

/* Type 17: GNSS broadcast binary message, 80 to 816 bits. */
typedef struct AisMessage17 {
  uint8_t messageType;
  uint8_t repeatIndicator;
  uint32_t mmsi;
  uint8_t spare;
  int32_t longitude; /* 1/10 min, 18-bit two's complement */
  int32_t latitude;  /* 1/10 min, 17-bit two's complement */
  uint8_t spare2;
  uint8_t dgnssMessageType;
  uint32_t stationId;
  uint32_t zCount;
  uint8_t sequenceNumber;
  uint8_t numberOfWords;
  uint8_t health;
  SixBitReader data;
} AisMessage17;

/* Type 18: standard class B position report, 28 characters. */
typedef struct AisMessage18 {
  uint8_t messageType;
  uint8_t repeatIndicator;
  uint32_t mmsi;
  uint8_t regional;
  uint32_t speedOverGround; /* 0.1 kn; 1023 not available */
  uint8_t positionAccuracy;
  int32_t longitude;
  int32_t latitude;
  uint32_t courseOverGround; /* 0.1 degree; 3600 not available */
  uint32_t trueHeading;      /* 511 not available */
  uint8_t utcSecond;
  uint8_t regional2;
  uint8_t unitFlag; /* 1: class B "CS" unit */
  uint8_t displayFlag;
  uint8_t dscFlag;
  uint8_t bandFlag;
  uint8_t message22Flag;
  uint8_t assigned;
  uint8_t raim;
  uint8_t commStateSelector;
  uint8_t syncState;
  uint8_t slotTimeout;
  uint32_t subMessage;
  uint32_t slotIncrement;
  uint8_t numberOfSlots;
  uint8_t keep;
} AisMessage18;

/* Type 19: extended class B position report, 52 characters. */
typedef struct AisMessage19 {
  uint8_t messageType;
  uint8_t repeatIndicator;
  uint32_t mmsi;
  uint8_t regional;
  uint32_t speedOverGround;
  uint8_t positionAccuracy;
  int32_t longitude;
  int32_t latitude;
  uint32_t courseOverGround;
  uint32_t trueHeading;
  uint8_t utcSecond;
  uint8_t regional2;
  char name[20 + 1];
  uint8_t shipType;
  uint32_t distanceToBow;
  uint32_t distanceToStern;
  uint8_t distanceToPort;
  uint8_t distanceToStarboard;
  uint8_t positionFixingDeviceType;
  uint8_t raim;
  uint8_t dte;
  uint8_t spare;
} AisMessage19;

/* Type 20: data link management, 72 to 162 bits. */
typedef struct AisMessage20 {
  uint8_t messageType;
  uint8_t repeatIndicator;
  uint32_t mmsi;
  uint8_t spare;
  uint32_t offset[4];
  uint8_t numberOfSlots[4];
  uint8_t timeout[4];
  uint32_t increment[4];
  uint8_t count; /* reservations, 1 to 4 */
} AisMessage20;

/* Type 21: aid-to-navigation report, 46 characters and more. */
typedef struct AisMessage21 {
  uint8_t messageType;
  uint8_t repeatIndicator;
  uint32_t mmsi;
  uint8_t aidType; /* 0-31 */
  char name[20 + 1];
  uint8_t positionAccuracy;
  int32_t longitude;
  int32_t latitude;
  uint32_t distanceToBow;
  uint32_t distanceToStern;
  uint8_t distanceToPort;
  uint8_t distanceToStarboard;
  uint8_t positionFixingDeviceType;
  uint8_t utcSecond;
  uint8_t offPosition;
  uint8_t regional;
  uint8_t raim;
  uint8_t virtualAid;
  uint8_t assigned;
  uint8_t spare;
  char nameExtension[14 + 1]; /* the name's continuation; empty when not sent */
} AisMessage21;

/* Type 22: channel management, 28 characters. */
typedef struct AisMessage22 {
  uint8_t messageType;
  uint8_t repeatIndicator;
  uint32_t mmsi;
  uint8_t spare;
  uint32_t channelA;
  uint32_t channelB;
  uint8_t txRxMode;
  uint8_t power;
  int32_t neLongitude; /* 1/10000 min (the 1/10 min field * 1000); 0 when addressed */
  int32_t neLatitude;
  int32_t swLongitude;
  int32_t swLatitude;
  uint8_t addressed;
  uint8_t bandA;
  uint8_t bandB;
  uint8_t zoneSize;
  uint32_t destinationMmsiA; /* only when addressed */
  uint32_t destinationMmsiB;
} AisMessage22;

/* Type 23: group assignment command, 27 characters (160 bits). */
typedef struct AisMessage23 {
  uint8_t messageType;
  uint8_t repeatIndicator;
  uint32_t mmsi;
  uint8_t spare;
  int32_t neLongitude; /* 1/10000 min (the 1/10 min field * 1000) */
  int32_t neLatitude;
  int32_t swLongitude;
  int32_t swLatitude;
  uint8_t stationType;
  uint8_t shipType;
  uint32_t spare2;
  uint8_t txRxMode;
  uint8_t reportingInterval;
  uint8_t quietTime;
} AisMessage23;

/* Type 24: class B static data, part A (name) or part B, 27 or 28 characters.
 * Not cleared by its decoder: pass a cleared record, then the same record for
 * the other part; `parts` tells which have been read. */
typedef struct AisMessage24 {
  uint8_t messageType;
  uint8_t repeatIndicator;
  uint32_t mmsi;
  uint8_t partNumber; /* 0 part A, 1 part B */
  char name[20 + 1];  /* part A */
  uint8_t shipType;   /* part B from here */
  char vendorId[7 + 1];
  char callSign[7 + 1];
  uint32_t distanceToBow;
  uint32_t distanceToStern;
  uint8_t distanceToPort;
  uint8_t distanceToStarboard;
  uint8_t spare;
  uint8_t parts; /* bit 0: part A read; bit 1: part B read */
} AisMessage24;

/* ---------------------------------------------------------------------- */
/* Decoders (ais/AisMessage<N>.c)                                          */
/* ---------------------------------------------------------------------- */
/* Each takes the assembly record whose reader stands just after the 6-bit
 * message type, and the record to fill. Results: 0 decoded; 1 an argument
 * missing; 2 the payload length is not accepted for the type, or a payload
 * character is outside the 6-bit alphabet (the record is left untouched);
 * 3 (type 24 only) part number 2 or 3 (the record is left untouched). */

int parse_ais_1(AisAssembly* ais, AisMessage1* msg);
int parse_ais_2(AisAssembly* ais, AisMessage2* msg);
int parse_ais_3(AisAssembly* ais, AisMessage3* msg);
int parse_ais_4(AisAssembly* ais, AisMessage4* msg);
int parse_ais_5(AisAssembly* ais, AisMessage5* msg);
int parse_ais_6(AisAssembly* ais, AisMessage6* msg);
int parse_ais_7(AisAssembly* ais, AisMessage7* msg);
int parse_ais_8(AisAssembly* ais, AisMessage8* msg);
int parse_ais_9(AisAssembly* ais, AisMessage9* msg);
int parse_ais_10(AisAssembly* ais, AisMessage10* msg);
int parse_ais_11(AisAssembly* ais, AisMessage11* msg);
int parse_ais_12(AisAssembly* ais, AisMessage12* msg);
int parse_ais_13(AisAssembly* ais, AisMessage13* msg);
int parse_ais_14(AisAssembly* ais, AisMessage14* msg);
int parse_ais_15(AisAssembly* ais, AisMessage15* msg);
int parse_ais_16(AisAssembly* ais, AisMessage16* msg);
int parse_ais_17(AisAssembly* ais, AisMessage17* msg);
int parse_ais_18(AisAssembly* ais, AisMessage18* msg);
int parse_ais_19(AisAssembly* ais, AisMessage19* msg);
int parse_ais_20(AisAssembly* ais, AisMessage20* msg);
int parse_ais_21(AisAssembly* ais, AisMessage21* msg);
int parse_ais_22(AisAssembly* ais, AisMessage22* msg);
int parse_ais_23(AisAssembly* ais, AisMessage23* msg);
int parse_ais_24(AisAssembly* ais, AisMessage24* msg);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* KEELHAVEN_AIS_LOOKOUT_H */
