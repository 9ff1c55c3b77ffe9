"""Scene 1: the level and vehicle selection screens.

For now a camera, a light and the ground; the selection screens are added here as they are
written. Run build_all.py after editing.
"""

from scenebuild import Scene


def build():
    scene = Scene(1, "selection screens")
    scene.object("Main Camera", tag="MainCamera", position=(0, 1, -10))
    scene.object("Directional Light", rotation=(50, -30, 0))
    scene.object("Ground", scale=(50, 1, 50))
    return scene
