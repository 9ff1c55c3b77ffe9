"""The sea battle at the port, a side stage of mission 10 (the highway trailer run).

The truck that drives onto the station at "Port Quay" is held there and the control hand-over on
"GamePlay" (controlshide) takes its driving controls away; the cannon on the breakwater ("Cannon",
the hand-over point of controlshift) comes up with its buttons, its camera, the shell count and
the two ships' health bars. The enemy ships "passangership1" and "passangership2" lie in the harbour
basin the breakwater closes, east of the cannon (the world ends behind it, fenced); three shells sink each (the ship's health, 0.4 a hit). Once both have sunk the
truck is the player's again and the mission goes on to its own finish; running out of shells fails
the mission (remainshoot). The player's boat lies at the breakwater beside the cannon, its wake and spray showing
while it is in ship mode (its control switch, which the hand-over puts in cannon mode for the battle).

Everything stands in mission 10's group, so it is there only in that mission. See
content/missions/README.md ("Side content").
"""

from places import place as named
from scenebuild import rgb

MISSION = 10

STEEL = rgb(0.30, 0.32, 0.35)
FIRE = rgb(1.0, 0.45, 0.05, 0.8)
BAR_BACK = rgb(0.1, 0.1, 0.1, 0.7)
BAR_FILL = rgb(0.85, 0.15, 0.10)

SEA_LEVEL = 0.0
# The ships' spots in the harbour basin east of the cannon: (x, z), each about 110 m out, bow
# towards the cannon (the hull's length along the line of fire, so a fast shell cannot pass through
# it between frames).
SHIP_SPOTS = {"passangership1": (-1770, 462), "passangership2": (-1765, 512)}
HULL_SIZE = (9, 13, 34)  # width, height above the water, length

# Shells: a one-frame push of SHELL_FORCE on SHELL_MASS (about 200 m/s) that lives SHELL_LIFE s.
SHELL_MASS, SHELL_FORCE, SHELL_LIFE = 1, 12000, 3

STATION_SIZE = (18, 10, 18)
# The boat's foam runs its clock this many times faster than the game's: one frame of a restart
# (at 60 frames a second) shows a quarter of a second of it.
BOAT_FOAM_CLOCK = 15
PAD_CENTRE = (-6.3, -2.6)  # the cannon's aiming buttons, 2D interface units


def scene2():
    import scene2 as s  # imported late: scene2 calls this module while it builds
    return s


def _ship(s, group, name, tag, spot):
    x, z = spot
    ship = group.child(name, tag=tag, position=(x, SEA_LEVEL, z))
    # Kinematic: the sinking shell's push leaves it where it lies, and the wreck's collider goes off.
    ship.component("Rigidbody", mass=200000, isKinematic=True)
    ship.component("BoxCollider", center=(0, HULL_SIZE[1] / 2, 0), size=HULL_SIZE)
    # Drawn by the ship's models, fitted to the box it collides as (the models' hull is 12 m x 60 m).
    fit = (HULL_SIZE[0] / 12, 1, HULL_SIZE[2] / 60)
    ship.child("Hull", scale=fit).component("MeshRenderer", meshName="ship/hull")
    ship.child("Deckhouse", position=(0, 4, -HULL_SIZE[2] / 4), scale=(fit[0], 1, fit[0])).component(
        "MeshRenderer", meshName="ship/cabin")
    # On the deck, 4 m above the waterline.
    mast = s.box(ship, "Mast", (0, 9, 6), (0.6, 10, 0.6), STEEL, collider=False)
    fire = s.box(ship, "Fire", (0, 5.5, 8), (5, 3, 5), FIRE, collider=False, active=False)
    return ship, mast, fire


def _cannon(s, group):
    at = named("Cannon").position
    # The plinth lifts the gun 2 m above the breakwater, clear of its parapets and below the ships'
    # decks.
    s.box(group, "Cannon Plinth", (at[0], (at[1] + 1) / 2, at[2]), (8, at[1] + 3, 8), STEEL)
    # The carriage on the plinth's top, its trunnions 1.2 m up where the mount stands.
    group.child("Cannon Carriage", position=(at[0], at[1] + 2, at[2]), rotation=(0, 270, 0)).component(
        "MeshRenderer", meshName="cannon/base")
    # The mount stays unturned: the shells leave along the barrel's own (local) rotation, and the
    # barrel turns about its trunnions, its model's origin.
    mount = group.child("Cannon Mount", position=(at[0], at[1] + 3.2, at[2]))
    barrel = mount.child("Cannon Barrel", rotation=(0, 270, 0))
    barrel.child("Tube").component("MeshRenderer", meshName="cannon/barrel")
    muzzle = barrel.child("Muzzle", position=(0, 0, 3.6))
    barrel.component("AudioSource", clip="cannon", playOnAwake=False)
    shell = group.child("Shell", position=(at[0], at[1] + 30, at[2]), scale=(0.5, 0.5, 0.5), active=False)
    shell.component("MeshRenderer", primitive="sphere", color=rgb(0.1, 0.1, 0.1))
    shell.component("Rigidbody", mass=SHELL_MASS, isKinematic=False)
    shell.component("SphereCollider", radius=0.5)
    blast = s.box(group, "Shell Blast", (at[0], at[1] + 40, at[2]), (4, 4, 4), FIRE, collider=False, active=False)
    shell.component("LevelComplete", Explosion=blast)
    return mount, barrel, muzzle, shell


def _boat(s, group):
    """The player's boat at the breakwater, with its wake and spray. Its `BarrelEffect` levels it
    and restarts both effects every frame, so the boat's own object stands unturned (the hull
    below it carries the heading), and each effect is a short burst on a fast clock: restarted
    every frame it shows a full burst of foam, and left alone (cannon mode, the effect disabled) it
    spends itself within a frame or two."""
    at = named("Cannon").position
    boat = group.child("Player Boat", position=(at[0] + 14, SEA_LEVEL, at[2] + 18))
    boat.component("Rigidbody", mass=3000, isKinematic=True)
    # Bow to the west: the long side along x.
    boat.component("BoxCollider", center=(0, 1.5, 0), size=(14, 3, 5))
    # The boat's model (2.6 m x 8 m at the waterline) at the size of the box it collides as.
    boat.child("Boat Hull", rotation=(0, 270, 0), scale=(1.75, 1.75, 1.75)).component(
        "MeshRenderer", meshName="boat/hull")
    # Emitting still when drawn (a window draws the particles of an emitting effect only), up to a
    # frame of 1/15 s.
    burst = dict(playOnAwake=True, loop=False, duration=1.0, startLifetime=0.5, simulationSpeed=BOAT_FOAM_CLOCK)
    # Astern (east), low over the water, streaming back from the stern.
    wake = boat.child("Boat Wake", position=(7.5, 0.4, 0), rotation=(-8, 90, 0))
    wake.component("ParticleSystem", emissionRate=240, startSpeed=16, startSize=0.35,
                   startColor=rgb(0.92, 0.96, 1.0, 0.85), **burst)
    # At the bow (west), thrown up and forward.
    spray = boat.child("Boat Spray", position=(-7, 1.2, 0), rotation=(-55, 270, 0))
    spray.component("ParticleSystem", emissionRate=180, startSpeed=12, startSize=0.25,
                    startColor=rgb(0.80, 0.90, 1.0, 0.75), **burst)
    boat.component("BarrelEffect", truck=None, particels=wake, partic=spray, count=0, i=0)
    # The control switch of the boat: the sea battle's hand-over puts it in cannon mode (toop1)
    # and back in ship mode (ship1). Only the boat is wired: the rest of what the switch moves is
    # the hand-over's own.
    shift = group.child("BoatSwitch")
    shift.component("controlshift", boat=boat)
    return boat, shift


def _cannon_buttons(s, world, gun):
    """The cannon's buttons: held to turn or raise the barrel (released: it stops), FIRE on release."""
    group = world.interface.child("CannonControls", layer=s.UI_LAYER, active=False)
    # A cross in the lower left, its arms 1.5 apart (the buttons are 1.4 wide), the lowest clear of
    # the screen's bottom edge.
    (x, y), arm = PAD_CENTRE, 1.5
    buttons = [
        ("CannonLeftBtn", "LeftBtn", (x - arm, y), "left", "a"),
        ("CannonRightBtn", "RightBtn", (x + arm, y), "right", "d"),
        ("CannonUpBtn", "UpBtn", (x, y + arm), "up", "w"),
        ("CannonDownBtn", "DownBtn", (x, y - arm), "down", "s"),
    ]
    for name, icon, position, operation, key in buttons:
        b = s.machine_button(group, name, position, icon, None, bindings=[(gun, "stop")])
        b.component("KeyShortcut", key=key)
        for kind, values in b.components:
            if kind == "Button":
                values["onPress"] = [[gun, operation]]
    fire = s.button(group, "CannonFireBtn", (6.6, -3.2), "FIRE", s.HUD_DEPTH + 1, bindings=[(gun, "shoot")],
                    size=(2, 2), colour=rgb(0.85, 0.2, 0.15, 0.8), font_size=30)
    fire.component("KeyShortcut", key="space")
    return group


def _shell_count(s, world):
    count = s.text(world.hud, "ShellCount", (6.6, 3.3), "15", s.HUD_DEPTH + 1, font_size=40)
    count.active = False
    count.component("remainshoot", shoot=count)
    return count


def _health_bars(world):
    """The two ships' bars on a canvas of their own (reference pixels, origin lower left): the
    driving canvas is away while the cannon is worked. Below the HUD's top row and its arrow."""
    from interface import health_bar, rect, UI_LAYER
    group = world.scene.object("EnemyBars", layer=UI_LAYER, active=False)
    group.component("Canvas", sortOrder=0).component("FitToScreenWidth")
    bars_at = group.child("Bars", layer=UI_LAYER)
    # From the middle, as the 2D interface is laid out: on a 4:3 window its top row stands lower
    # than the window's top edge.
    rect(bars_at, anchor=(0.5, 0.5), position=(0, 185), size=(420, 60))
    bars = [health_bar(bars_at, f"Ship{k + 1}Bar", (0, y), (400, 22), BAR_BACK, BAR_FILL)
            for k, y in enumerate((15, -15))]
    return group, bars


def place(world):
    s = scene2()
    group = world.levels[MISSION]
    truck = next(c for c in world.cars if c is not None and c.name == "Model_Truck")

    mount, barrel, muzzle, shell = _cannon(s, group)
    _, shift = _boat(s, group)
    gun = group.child("Cannon")
    gun.component("ShootFromMouse", projectile=shell, weapon=barrel, spawnProjectilePosition=muzzle,
                  projectileVelocity=SHELL_FORCE, projectileLife=SHELL_LIFE)
    buttons = _cannon_buttons(s, world, gun)
    count = _shell_count(s, world)
    enemy_bars, bars = _health_bars(world)

    cannon_at = named("Cannon").position
    # Behind the gun, looking east over it into the basin where the ships lie.
    camera = s.camera(world.scene, "CannonCamera", (cannon_at[0] - 16, cannon_at[1] + 9, cannon_at[2]),
                      (8, 90, 0), active=False, tag="MainCamera", depth=0, fieldOfView=60)
    camera.component("AudioListener")

    quay = named("Port Quay").position
    station = group.child("Sea Battle Station", position=(quay[0], quay[1] + 1, quay[2]))
    station.component("BoxCollider", isTrigger=True, size=STATION_SIZE)
    s.box(station, "Station Sign", (0, 3, 10), (6, 2, 0.3), rgb(0.95, 0.85, 0.10), collider=False)
    disc = station.child("Station Disc", position=(0, -0.95, 0), scale=(14, 0.1, 14))
    disc.component("MeshRenderer", primitive="cylinder", color=rgb(0.2, 0.5, 1.0, 0.5))
    station.component("seabattle", levels=[MISSION], vehicle=truck, vehicleCamera=world.vehicle_camera,
                      cannonCamera=camera, cannonParts=[buttons, count, enemy_bars], shift=shift)

    made = {}
    for (name, spot), tag in zip(SHIP_SPOTS.items(), ("Projectile", "Projectile1")):
        made[name] = _ship(s, group, name, tag, spot)
    (one, mast1, fire1), (two, mast2, fire2) = made["passangership1"], made["passangership2"]
    for (ship, _, _), bar in zip((made["passangership1"], made["passangership2"]), bars):
        ship.component("shiphealth", bar=bar, toop=buttons, enemybar=enemy_bars, controls=world.controls[:4],
                       one=one, two=two, arr=[mast1, mast2], fires=[fire1, fire2], station=station)
