#!/usr/bin/env python3
"""Writes the game's generated art under content/: the mission world's static meshes
(content/models/world/*.obj) from the map in tools/scenebuild/world_map.py, and the vehicles',
machines' and props' models (content/models/<name>.obj) from the recipes in models.py, their
materials (content/models/materials.mtl) from materials.py, and the interface's icons
(content/sprites/<name>.png) from icons.py, the surfaces' textures (content/textures/<name>.png)
from textures.py.

    python3 tools/artgen/build_art.py           write every file
    python3 tools/artgen/build_art.py --check   change nothing; exit 1 if a file is out of date

The outputs are committed: the game, its build and its tests never run this tool.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tools", "scenebuild"))
sys.path.insert(0, HERE)


def outputs():
    """(path relative to content/, bytes) of every generated file."""
    import icons
    import materials
    import models
    import textures
    import world_geometry
    yield "models/materials.mtl", materials.mtl_text().encode()
    for name, mesh in world_geometry.drawn_meshes().items():
        yield f"models/{name}.obj", mesh.obj_text(name, materials.MATERIALS).encode()
    for name in models.MODELS:
        mesh = models.build(name)
        yield f"models/{name}.obj", mesh.obj_text(name, materials.MATERIALS, "tools/artgen/models.py", colours=False).encode()
    for name in icons.ICONS:
        yield f"sprites/{name}.png", icons.png(icons.render(name))
    for name in textures.TEXTURES:
        yield f"textures/{name}.png", textures.build(name)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="report files that differ from their recipes")
    parser.add_argument("--content", default=os.path.join(ROOT, "content"))
    args = parser.parse_args()
    from generated_files import write_or_check
    return write_or_check(args.content, outputs(), args.check, "tools/artgen/build_art.py")


if __name__ == "__main__":
    sys.exit(main())
