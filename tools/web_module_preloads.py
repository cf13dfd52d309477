#!/usr/bin/env python3
"""Fills in each page's module preloads: the line <!-- @MODULE-PRELOADS@ -->
of a page of the built site becomes one <link rel="modulepreload"> for every
module the page's module script imports, directly or through another (a
dynamic import of a fixed name too), in the order they are first imported. A browser then fetches them all at once
instead of one level of imports after another.

usage: tools/web_module_preloads.py PAGE..."""

import os
import re
import sys

MARKER = "<!-- @MODULE-PRELOADS@ -->"
SCRIPT = re.compile(r'<script type="module" src="([^"]+)"')
# Imports and re-exports of the site's own modules: "from './x.js'",
# "import './x.js'" and "import('./x.js')", which a page makes at once to
# put a module's evaluation off; not the Workers' scripts, which load in
# the Workers.
IMPORT = re.compile(r"""(?:\bfrom|^\s*import|\bimport\()\s*['"]\./([^'"]+)['"]""", re.MULTILINE)


def imports_of(folder, module, seen):
    with open(os.path.join(folder, module), encoding="utf-8") as f:
        text = f.read()
    for name in IMPORT.findall(text):
        if name not in seen:
            seen.append(name)
            imports_of(folder, name, seen)
    return seen


def main(pages):
    for page in pages:
        with open(page, encoding="utf-8") as f:
            html = f.read()
        if MARKER not in html:
            continue
        folder = os.path.dirname(page)
        modules = []
        for script in SCRIPT.findall(html):
            imports_of(folder, script, modules)
        links = "\n".join(f'<link rel="modulepreload" href="{name}">' for name in modules)
        with open(page, "w", encoding="utf-8") as f:
            f.write(html.replace(MARKER, links))


if __name__ == "__main__":
    main(sys.argv[1:])
