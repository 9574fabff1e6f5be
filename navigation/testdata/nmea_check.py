"""Reads NMEA 0183 sentences (one per line, CR LF) from the file named on the
command line and checks each with pynmea2, checksums checked: talker GP, the
sentence type and field count of APB, RMB, BWC and XTE, statuses "A" or "V",
and every number finite with its decimals. Prints one line per problem and
exits 1 when there was any."""
import math
import re
import sys

import pynmea2

# Field index (0 = first field after the address) -> pattern of a present value.
XTE_MAGNITUDE = r"\d+\.\d\d"
COURSE = r"\d\d\d\.\d"
LAT = r"\d{4}\.\d{3}"
LON = r"\d{5}\.\d{3}"
LAYOUTS = {
    "APB": (14, {0: "AV", 1: "AV", 5: "AV", 6: "AV"},
            {2: XTE_MAGNITUDE, 7: COURSE, 10: COURSE, 12: COURSE}),
    "RMB": (13, {0: "AV", 12: "AV"},
            {1: XTE_MAGNITUDE, 5: LAT, 7: LON, 9: r"\d+\.\d\d", 10: COURSE, 11: r"\d+\.\d"}),
    "BWC": (12, {}, {0: r"\d{6}\.\d\d", 1: LAT, 3: LON, 5: COURSE, 7: COURSE, 9: r"\d+\.\d\d"}),
    "XTE": (5, {0: "AV", 1: "AV"}, {2: XTE_MAGNITUDE}),
}

problems = []
with open(sys.argv[1], newline="") as f:
    text = f.read()
lines = text.split("\r\n")
if lines[-1] != "":
    problems.append("text does not end with CR LF")
for line in lines[:-1]:
    try:
        msg = pynmea2.parse(line, check=True)
    except pynmea2.ParseError as e:
        problems.append(f"{line!r}: {e}")
        continue
    if msg.talker != "GP":
        problems.append(f"{line!r}: talker {msg.talker}")
    layout = LAYOUTS.get(msg.sentence_type)
    if layout is None:
        problems.append(f"{line!r}: unexpected type {msg.sentence_type}")
        continue
    count, statuses, numbers = layout
    if len(msg.data) != count:
        problems.append(f"{line!r}: {len(msg.data)} fields, expected {count}")
        continue
    for i, allowed in statuses.items():
        if msg.data[i] not in allowed or len(msg.data[i]) != 1:
            problems.append(f"{line!r}: field {i + 1} {msg.data[i]!r} is no status")
    for i, pattern in numbers.items():
        value = msg.data[i]
        if value == "":
            continue
        if not re.fullmatch(pattern, value) or not math.isfinite(float(value)):
            problems.append(f"{line!r}: field {i + 1} {value!r} is not {pattern}")
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
