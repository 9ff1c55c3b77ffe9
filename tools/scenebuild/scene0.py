"""Scene 0: the main menu.

For now a camera, a light, the ground and the title; the menu's buttons and behaviours are added
here as they are written. Run build_all.py after editing.
"""

from scenebuild import Scene


def build():
    scene = Scene(0, "main menu")
    scene.object("Main Camera", tag="MainCamera", position=(0, 1, -10))
    scene.object("Directional Light", rotation=(50, -30, 0))
    scene.object("Ground", scale=(50, 1, 50))
    scene.object("Title", position=(0, 2, 0))
    return scene
