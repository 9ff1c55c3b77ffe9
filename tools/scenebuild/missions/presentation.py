"""Scenery that moves by itself in the mission world: background traffic on the highway, flags
swinging at every mission's goal, a bobbing arrow over it, the refinery's fans and the fuel
stations' pennants, the rotors of the helicopter parked at the airport, and mission 5's yard dog
that follows the driver on foot. None of it but the parked helicopter's body takes part in the
physics: traffic and flags have no colliders, so they never touch the player's vehicle or a
mission's trigger.

The traffic is driven by name ("Car_6", "Car_7"): `carsmove1` and `carmove2` find their car every
frame and keep it on its line. The tanker truck's own line (CYCLEMOVE on "Model_Truck") is left out:
that name is the player's tanker truck in this world.
"""

import world_map
from places import HIGHWAY, TERRACE
from places import place as spot_of
from scenebuild import rgb

DARK = rgb(0.12, 0.12, 0.14)


def _box(parent, name, position, size, colour, **options):
    o = parent.child(name, position=position, scale=size, **options)
    o.component("MeshRenderer", primitive="box", color=colour)
    return o


def _car(parent, name, colour):
    """A background car without a collider: a body and a cabin, drawn as two boxes. Wheels are left
    out: seen from the player's road they do not show, and each would be one more thing to draw."""
    car = parent.child(name)
    _box(car, "Body", (0, 1.0, 0), (1.9, 1.4, 4.2), colour)
    _box(car, "Cabin", (0, 2.0, -0.3), (1.7, 0.7, 2.2), rgb(0.25, 0.32, 0.40))
    return car


def _traffic(scene):
    """Two lanes of the highway beside the player's start, one each way."""
    traffic = scene.object("Scenery Traffic")
    start = spot_of("Highway Start").position
    # East-bound: 460.5 along the lane in 15 s, then again from its start.
    east = traffic.child("Lane East", position=(start[0] + 10, HIGHWAY, start[2] + 9), rotation=(0, 90, 0))
    _car(east, "Car_6", rgb(0.85, 0.20, 0.18))
    # West-bound from the fuel station: 210 in 25 s.
    station = spot_of("Highway Fuel Station").position
    west = traffic.child("Lane West", position=(station[0], HIGHWAY, station[2] - 30), rotation=(0, 270, 0))
    _car(west, "Car_7", rgb(0.20, 0.40, 0.85))
    traffic.component("carsmove1").component("carmove2")


def _descendant(o, name):
    for c in o.children:
        if c.name == name:
            return c
        found = _descendant(c, name)
        if found is not None:
            return found
    return None


def _goal_markers(world):
    """Every mission's goal: a flag swinging across it and an arrow bobbing above it."""
    for group in world.levels.values():
        # The road missions keep their destination under their last stop, outside the group.
        goal = _descendant(group, "Destination")
        if goal is None:
            continue
        flag = goal.child("Finish Flag", position=(0, 0, 0))
        flag.component("FinishMove")
        _box(flag, "Pole", (0, 2.5, 0), (0.15, 5, 0.15), rgb(0.9, 0.9, 0.9))
        _box(flag, "Cloth", (0.6, 4.4, 0), (1.2, 0.8, 0.05), rgb(0.95, 0.2, 0.2))
        arrow = goal.child("Goal Arrow", position=(0, 6, 0))
        arrow.component("arrowmove")
        _box(arrow, "Shaft", (0, 1, 0), (0.4, 2, 0.4), rgb(1, 0.8, 0.1))


def _fans_and_pennants(scene):
    """The refinery's cooling fans spin; the fuel stations' pennants turn in the wind."""
    fans = scene.object("Refinery Fans")
    crane = spot_of("Terrace Crane").position
    for n, dx in enumerate((-20, -10)):
        fan = fans.child(f"Fan{n + 1}", position=(crane[0] + dx, TERRACE + 6, crane[2] - 30))
        _box(fan, "Housing", (0, -3, 0), (3, 6, 3), rgb(0.55, 0.55, 0.58))
        rotor = fan.child("Rotor", position=(0, 0.2, 0))
        # Regulated by its speed: at 5 the spin runs at its own rate.
        rotor.component("LoopRotate_X", speed=5)
        _box(rotor, "Blade", (0, 0, 0), (0.2, 0.1, 2.8), DARK)
    for name in ("Highway Fuel Station", "Terrace Fuel Station"):
        spot = spot_of(name).position
        pennant = fans.child(f"{name} Pennant", position=(spot[0] + 8, spot[1], spot[2] + 8))
        _box(pennant, "Mast", (0, 3, 0), (0.15, 6, 0.15), rgb(0.9, 0.9, 0.9))
        vane = pennant.child("Vane", position=(0, 5.6, 0))
        vane.component("RotateBehaviour", RotationAmount=(0, 25, 0))
        _box(vane, "Cloth", (0.5, 0, 0), (1, 0.5, 0.05), rgb(0.1, 0.6, 0.3))


def _helicopter(scene):
    """The helicopter parked on the airport's helipad (world_map.PROPS), its main and tail rotors
    turning: each a child at its hub. Its body is held (kinematic) until something releases it."""
    pad = next(p for p in world_map.PROPS if p.kind == "helipad")
    on_pad = (pad.x, round(world_map.ground_height(pad.x, pad.z) + 0.1, 3), pad.z)
    heli = scene.object("HelicopterOH58(Clone)", position=on_pad, rotation=(0, pad.heading, 0))
    heli.component("Rigidbody", mass=1400, isKinematic=True)
    heli.component("BoxCollider", center=(0, 1.4, 0.4), size=(2.0, 2.8, 4.0))
    heli.child("Body").component("MeshRenderer", meshName="helicopter/body")
    rotor = heli.child("Rotor", position=(0, 3.2, 0))
    rotor.component("MeshRenderer", meshName="helicopter/rotor").component("RotateBehaviour",
                                                                            RotationAmount=(0, 540, 0))
    tail = heli.child("Tail Rotor", position=(0.12, 2.9, -5.4))
    tail.component("MeshRenderer", meshName="helicopter/tail_rotor").component("RotateBehaviour",
                                                                               RotationAmount=(1440, 0, 0))
    return heli


def _yard_dog(world):
    """Mission 5's yard dog waits by the driver's start and trots after the driver on foot
    (`followcar` sends its navigation agent after him), stopping a few steps short. No collider:
    it never gets in the way of the driver, the forklift or a trigger."""
    group = world.levels[5]
    man = _descendant(group, "man")
    if man is None:
        return
    x, y, z = man.position
    dog = group.child("Yard Dog", position=(x + 2, y, z + 2))
    dog.component("NavMeshAgent", agentType="Walker", speed=3.2, angularSpeed=360, stoppingDistance=2.5)
    brown = rgb(0.55, 0.36, 0.2)
    _box(dog, "Body", (0, 0.45, 0), (0.35, 0.35, 0.8), brown)
    _box(dog, "Head", (0, 0.7, 0.45), (0.25, 0.25, 0.3), brown)
    _box(dog, "Tail", (0, 0.6, -0.45), (0.06, 0.06, 0.3), brown)
    for n, (dx, dz) in enumerate(((-0.12, 0.3), (0.12, 0.3), (-0.12, -0.3), (0.12, -0.3)), 1):
        _box(dog, f"Leg{n}", (dx, 0.15, dz), (0.08, 0.3, 0.08), DARK)
    group.child("Dog Follows Driver").component("followcar", truck=man, car=dog)


def place(world):
    _traffic(world.scene)
    _goal_markers(world)
    _fans_and_pennants(world.scene)
    _helicopter(world.scene)
    _yard_dog(world)
