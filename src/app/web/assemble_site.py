#!/usr/bin/python3
"""Puts the browser build together in SITE: the page files, the game's module, its data
package and icons, and a service worker that lists them under a version made from their
contents (a changed file makes a new cache).

usage: assemble_site.py PAGE_DIR SITE
"""
import hashlib
import json
import shutil
import sys
from pathlib import Path


def main():
    page, site = Path(sys.argv[1]), Path(sys.argv[2])
    for name in ("index.html", "page.js", "manifest.webmanifest"):
        shutil.copy2(page / name, site / name)
    files = ["./", "index.html", "page.js", "manifest.webmanifest", "bowfront.js", "bowfront.wasm",
             "bowfront-data.js", "bowfront.data"]
    files += sorted("icons/" + p.name for p in (site / "icons").glob("*.png"))
    digest = hashlib.sha256()
    for name in files[1:]:
        digest.update(name.encode())
        digest.update((site / name).read_bytes())
    worker = (page / "sw.js").read_text()
    worker = worker.replace("@BF_SITE_VERSION@", digest.hexdigest()[:16])
    worker = worker.replace("@BF_SITE_FILES@", json.dumps(files))
    (site / "sw.js").write_text(worker)


if __name__ == "__main__":
    main()
