#!/usr/bin/python3
"""Makes resources/font/SE_FONT_E_002.ttf: DejaVu Sans (Debian fonts-dejavu-core) with its family
renamed to "SE_FONT_E", the family the style sheets use. Glyphs and metrics are unchanged.
Needs python3-fonttools; run it only to refresh the committed file:
    tools/font/make_se_font.py /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf resources/font/SE_FONT_E_002.ttf
"""
import sys

from fontTools.ttLib import TTFont

FAMILY = "SE_FONT_E"
# The names that carry the family; copyright, licence and version records are kept as they are.
RENAMED = {1: FAMILY, 2: "Regular", 3: FAMILY + " Regular", 4: FAMILY, 6: FAMILY}


def main(source, target):
    font = TTFont(source)
    names = font["name"]
    names.names = [record for record in names.names if record.nameID not in (16, 17)]
    for record in names.names:
        if record.nameID in RENAMED:
            record.string = RENAMED[record.nameID]
    font.save(target)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: make_se_font.py SOURCE.ttf TARGET.ttf")
    main(sys.argv[1], sys.argv[2])
