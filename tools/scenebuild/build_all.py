#!/usr/bin/env python3
"""Regenerates content/scenes/scene<N>.json from the descriptions beside this file.

    python3 tools/scenebuild/build_all.py           write every scene file
    python3 tools/scenebuild/build_all.py --check   change nothing; exit 1 if a file is out of date

Afterwards run the scene linter (the test_scene tests, or the scene-lint program).
"""

import argparse
import importlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, "..", "..", "content"))
DESCRIPTIONS = ["scene0", "scene1", "scene2"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="report files that differ from their description")
    parser.add_argument("--content", default=CONTENT, help="the content folder (default: the repository's)")
    args = parser.parse_args()

    sys.dont_write_bytecode = True
    sys.path.insert(0, HERE)
    from scenebuild import ScenebuildError

    from generated_files import write_or_check

    def scene_files():
        for module_name in DESCRIPTIONS:
            try:
                scene = importlib.import_module(module_name).build()
                text = scene.text()
            except ScenebuildError as e:
                print(f"{module_name}.py: {e}", file=sys.stderr)
                raise SystemExit(1)
            yield os.path.join("scenes", scene.file_name), text.encode("utf-8")

    return write_or_check(args.content, scene_files(), args.check, "tools/scenebuild/build_all.py")


if __name__ == "__main__":
    sys.exit(main())
