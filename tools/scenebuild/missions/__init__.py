"""The missions' own content in the mission world, one module per group of missions.

scene2.py builds what every mission shares (the world, the vehicles, the cameras, the interface,
the control sets) and then calls place_all(world). Each module listed in MODULES has a function
`place(world)` that adds its missions' objects (checkpoints, machines' parts, buttons, markers)
into the "LevelN" groups, the control sets and the vehicles it is given; `world` is a
types.SimpleNamespace with the fields that scene2.py sets (see there). A module may add fields to
`world.controller_fields` (the GameController's) before the controller is made.
"""

import importlib

# Placing order; each module owns its file.
MODULES = ["road", "machines", "crane_train", "presentation", "sea_battle", "arena"]


def place_all(world):
    for name in MODULES:
        importlib.import_module(f"missions.{name}").place(world)
