#!/usr/bin/python3
"""Gathers what the browser build loads into one folder, made small for the download:
the assets (without the generators' sources), the generated content with every sound turned
into Ogg Vorbis, and the two fonts cut to the characters the game's texts use.

usage: stage_content.py ASSETS GENERATED FONT_SANS FONT_HANGUL OUT
"""
import json
import re
import shutil
import subprocess
import sys
from pathlib import Path

# Characters every language may show besides its own texts: printable ASCII, Latin-1 and
# Latin Extended-A (Spanish and the like), Cyrillic, common punctuation and symbols.
BASE_RANGES = [(0x20, 0x7E), (0xA0, 0x17F), (0x400, 0x45F), (0x2010, 0x2027), (0x2030, 0x203A),
               (0x20AC, 0x20AC), (0x2122, 0x2122), (0x2190, 0x2193), (0x25A0, 0x25CF), (0xFFFD, 0xFFFD)]


def is_hangul(cp):
    return 0x1100 <= cp <= 0x11FF or 0x3130 <= cp <= 0x318F or 0xAC00 <= cp <= 0xD7AF


def used_characters(assets):
    """Every character written in the language files and scenes, [u1234] marks included."""
    chars = set()
    for path in list(assets.glob("lang/*.xml")) + list(assets.glob("**/*.json")):
        if "sources" in path.relative_to(assets).parts:
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        chars.update(ord(c) for c in text)
        chars.update(int(n) for n in re.findall(r"\[u(\d{1,7})\]", text) if int(n) < 0x110000)
    return chars


def subset(font, codepoints, out):
    unicodes = ",".join("U+%04X" % cp for cp in sorted(codepoints))
    subprocess.run(["/usr/bin/python3", "-m", "fontTools.subset", str(font), "--unicodes=" + unicodes,
                    "--output-file=" + str(out), "--layout-features=*", "--no-hinting",
                    "--desubroutinize", "--notdef-outline",
                    "--drop-tables+=FFTM,TSI0,TSI1,TSI2,TSI3,TSI5"], check=True)


def copy_tree(src, dst, skip=()):
    for path in src.rglob("*"):
        rel = path.relative_to(src)
        if rel.parts and rel.parts[0] in skip:
            continue
        target = dst / rel
        if path.is_dir():
            target.mkdir(parents=True, exist_ok=True)
        elif path.suffix != ".stamp":
            yield path, target


def main():
    assets, generated, sans, hangul, out = map(Path, sys.argv[1:6])
    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)

    for path, target in copy_tree(assets, out / "assets", skip=("sources",)):
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(path, target)

    for path, target in copy_tree(generated, out / "generated"):
        target.parent.mkdir(parents=True, exist_ok=True)
        if path.suffix == ".wav":
            # Vorbis at quality 3 (about 110 kbit/s stereo): no audible loss for these sounds.
            subprocess.run(["sox", "-q", str(path), "-C", "3", str(target.with_suffix(".ogg"))], check=True)
        elif path.name == "index.json" and path.parent.name == "sounds":
            index = json.loads(path.read_text())
            for clip in index.get("clips", []):
                if clip.get("file", "").endswith(".wav"):
                    clip["file"] = clip["file"][:-4] + ".ogg"
            target.write_text(json.dumps(index, indent=2) + "\n")
        else:
            shutil.copy2(path, target)

    chars = used_characters(assets)
    for lo, hi in BASE_RANGES:
        chars.update(range(lo, hi + 1))
    fonts = out / "fonts"
    fonts.mkdir()
    subset(sans, {c for c in chars if not is_hangul(c)}, fonts / "DejaVuSans.ttf")
    # The Hangul font also carries Latin so that mixed Korean lines keep one look.
    subset(hangul, chars, fonts / "NanumGothic.ttf")


if __name__ == "__main__":
    main()
