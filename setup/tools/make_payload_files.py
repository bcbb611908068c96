#!/usr/bin/env python3
"""Files the installer carries that are made at build time.

    make_payload_files.py sounds <folder>          the four kitchen sounds
    make_payload_files.py language <table> <file>  a built-in UI table as a language file
"""
import math
import struct
import sys
import wave

RATE = 22050

# Each kitchen sound: (frequency in Hz, seconds) of its tones, 0 Hz is a pause.
SOUNDS = {
    "sound1.wav": [(880, 0.12), (0, 0.05), (1175, 0.18)],          # a new order
    "sound2.wav": [(660, 0.10)],                                   # a dish added
    "sound3.wav": [(520, 0.12), (0, 0.04), (390, 0.20)],           # a dish removed
    "sound4.wav": [(440, 0.15), (0, 0.05), (330, 0.15), (0, 0.05), (262, 0.25)],  # an order removed
}


def tone(freq, seconds):
    n = int(RATE * seconds)
    fade = max(1, int(RATE * 0.01))
    out = bytearray()
    for i in range(n):
        level = min(1.0, i / fade, (n - 1 - i) / fade)
        v = 0 if freq == 0 else int(12000 * level * math.sin(2 * math.pi * freq * i / RATE))
        out += struct.pack("<h", v)
    return bytes(out)


def sounds(folder):
    for name, tones in SOUNDS.items():
        with wave.open(f"{folder}/{name}", "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(tone(f, s) for f, s in tones))


def language(table, target):
    # UTF-16LE with a byte-order mark, CR LF after every line.
    with open(table, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    with open(target, "wb") as f:
        f.write("\ufeff".encode("utf-16-le"))
        f.write("".join(line + "\r\n" for line in lines).encode("utf-16-le"))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "sounds":
        sounds(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "language":
        language(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
