"""Writes generated files under content/, or checks that the committed ones are what their
sources make now: one way for every builder, so `--check` means the same everywhere."""

import os
import sys


def write_or_check(content_dir, files, check, rebuild):
    """Writes each (path relative to content_dir, bytes) of `files`, saying so; with `check`,
    changes nothing and lists the files that differ, naming the `rebuild` command. Returns the
    exit status: 1 when a checked file is out of date."""
    stale = []
    for relative, data in files:
        path = os.path.join(content_dir, relative)
        if check:
            try:
                with open(path, "rb") as f:
                    if f.read() == data:
                        continue
            except OSError:
                pass
            stale.append(path)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
            print(f"wrote {os.path.relpath(path)}")
    for path in stale:
        print(f"out of date: {os.path.relpath(path)} (run {rebuild})", file=sys.stderr)
    return 1 if stale else 0
