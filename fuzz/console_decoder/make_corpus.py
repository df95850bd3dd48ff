#!/usr/bin/env python3
"""Writes the seed corpus of the console decoder fuzzer from the frames of the console's unit
tests. Run from anywhere; the files land in corpus/ beside this script. The first byte of each
seed is the period of the sends (0: none)."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

REPLY1 = "07 01 00 42 52 4C 32 08"
REPLY2 = "07 02 00 42 52 4C 33 08"
ECHO = "07 00 01 50 4F 57 08"
SER = "07 05 00 53 45 52 57 53 49 4D 30 30 30 30 30 30 30 30 35 08"
MNA = "07 02 00 4D 4E 41 4B 08 1B 5B 32 4A 5C C3 A9 9B 00 20 20 08"
GVE = "07 03 00 47 56 45 56 31 2E 30 32 33 08"
RXY = ("07 01 00 52 58 59 03 20 0C 37 00 00 FF FF 27 0F 27 10 00 01 00 05 FF FF 0D C0 0C 35 08 07 00 08")

SEEDS = {
    "reply": (0, REPLY1),
    "two_replies": (0, REPLY1 + REPLY2),
    "echo_then_replies": (0, ECHO + "07 01 00 50 4F 57 01 08 07 02 00 50 4F 57 00 08"),
    "write_echo": (0, "07 05 02 42 52 4C FF 08"),
    "serial_number": (0, SER),
    "model_name_with_controls": (0, MNA),
    "firmware": (0, GVE),
    "rxy_edges": (0, RXY),
    "garbage_before_frame": (0, "FF 55 AA " + REPLY1),
    "cut_short_then_whole": (0, "07 01 00 42 52 4C 32 " + REPLY2),
    "unknown_kind_then_reply": (0, "07 01 03 41 42 43 08 " + REPLY1),
    "starts_in_noise": (0, "07 07 07 01 00 42 52 4C 32 08"),
    "sends_between": (5, REPLY1 + REPLY2 + ECHO),
    # Past the 1024 bytes of the receive buffer.
    "long_noise_then_reply": (0, "55 AA 07 " * 400 + REPLY1),
}

os.makedirs(os.path.join(HERE, "corpus"), exist_ok=True)
for name, (period, stream) in SEEDS.items():
    with open(os.path.join(HERE, "corpus", name), "wb") as out:
        out.write(bytes([period]) + bytes.fromhex(stream))
