"""Scene 2: the mission world.

For now a camera, a light and the ground. Mission objects are added here as their behaviours are
written, for example:

    gameplay = scene.object("GamePlay")
    timer = gameplay.child("Timer")
    gameplay.component("TimeHandler", timer=timer, check=False)   # timer: a reference

Run build_all.py after editing.
"""

from scenebuild import Scene


def build():
    scene = Scene(2, "mission world")
    scene.object("Main Camera", tag="MainCamera", position=(0, 5, -12), rotation=(20, 0, 0))
    scene.object("Directional Light", rotation=(50, -30, 0))
    scene.object("Ground", scale=(500, 1, 500))
    return scene
