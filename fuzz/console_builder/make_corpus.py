#!/usr/bin/env python3
"""Writes the seed corpus of the console builder fuzzer from the forms of the console's unit
tests. Run from anywhere; the files land in corpus/ beside this script."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

HEX, READ, VALUE_HEX = 1, 2, 4


def form(flags, monitor_id, *texts):
    return bytes([flags, monitor_id]) + b"\0".join(t.encode("utf-8") for t in texts)


SEEDS = {
    "read_pow_all": form(READ, 0, "POW"),
    "write_brl_255": form(0, 3, "BRL", "255"),
    "write_brl_256": form(0, 3, "BRL", "256"),
    "write_hex_value": form(VALUE_HEX, 6, "USR", "fF"),
    "value_with_sign_and_tail": form(0, 1, "BRL", " -12x"),
    "letters_as_typed": form(READ, 0x94, "bri"),
    "letter_beyond_ascii": form(READ, 5, "BR\u00c9"),
    "write_bra_1": form(0, 1, "BRA", "1"),
    "write_bra_0": form(0, 1, "BRA", "0"),
    "hex_bra_1": form(HEX, 0, "07", "01", "02", "42", "52", "41", "01", "08"),
    "hex_bra_0": form(HEX, 0, "07", "01", "02", "42", "52", "41", "00", "08"),
    "hex_read_one_digit_fields": form(HEX | READ, 0, "7", "1", "1", "42", "52", "49", "8"),
    "hex_bad_field": form(HEX, 0, "07", "01", "02", "42", "52", "4C", "0G", "08"),
    "hex_nine_fields": form(HEX, 0, "07", "01", "02", "42", "52", "4C", "32", "08", "08"),
}

os.makedirs(os.path.join(HERE, "corpus"), exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, "corpus", name), "wb") as out:
        out.write(data)
