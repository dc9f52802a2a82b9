#!/usr/bin/python3
"""Makes the program's fonts from Debian's fonts-dejavu-core, each with its family renamed to the one
the forms and style sheets use, so that no installed font can stand in for it. Glyphs and metrics
are unchanged. Needs python3-fonttools; run it only to refresh the committed files:
    tools/font/make_se_font.py /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf resources/font/SE_FONT_E_002.ttf
    tools/font/make_se_font.py /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf resources/font/LumivoMono.ttf "Lumivo Mono"
"""
import sys

from fontTools.ttLib import TTFont


def main(source, target, family):
    # The modification date stays the source's: the same source gives the same file.
    font = TTFont(source, recalcTimestamp=False)
    names = font["name"]
    # The names that carry the family; copyright, licence and version records are kept as they are.
    renamed = {1: family, 2: "Regular", 3: family + " Regular", 4: family, 6: family.replace(" ", "")}
    names.names = [record for record in names.names if record.nameID not in (16, 17)]
    for record in names.names:
        if record.nameID in renamed:
            record.string = renamed[record.nameID]
    font.save(target)


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: make_se_font.py SOURCE.ttf TARGET.ttf [FAMILY]")
    main(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) == 4 else "SE_FONT_E")
