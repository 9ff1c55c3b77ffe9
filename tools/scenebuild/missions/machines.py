"""The machines' missions: the cargo runs of 13 to 17 (pickitem on the vehicle's cargo trigger), the
forklift's lift buttons and the walker of 5, the dumpers of 11 and 12 (damperdust) and the
excavator (excavatorMove, digobj).

Each cargo run is a lane that starts at its place (places.py) and runs along the place's heading:
cargo and drop zones stand on the lane in the order the player meets them (a cargo, then the drop
zone it is carried to, then the next cargo), each at its distance from the start. A drop zone is
hidden until its cargo is picked up; the delivered cargo then stands beside it.

A model part is used when its file exists under content/models at build time, else a box stands in
for it, so the scene takes the models up when they land.
"""

import math
import os

from types import SimpleNamespace

import places
from interface import sprite
from missions import road
from scenebuild import rgb

MODELS = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "content", "models"))

CRATE = rgb(0.62, 0.45, 0.25)
BARREL = rgb(0.15, 0.35, 0.70)
CAN = rgb(0.85, 0.20, 0.15)
DROP = rgb(0.20, 0.90, 0.30, 0.45)
STAND = rgb(0.45, 0.45, 0.48)
ORANGE = rgb(0.95, 0.55, 0.10)
DARK = rgb(0.12, 0.12, 0.14)

# The arrays pickitem indexes in any mission, at their required lengths.
PICKITEM_ARRAYS = {"obj": 21, "obj1": 15, "stops": 24, "activ": 21, "controls": 14,
                   "obj11": 14, "obj12": 10, "stops1": 17, "activ1": 16}


def scene2():
    import scene2 as s  # imported late: scene2 calls this module while it builds
    return s


def part(parent, name, model, position, size, colour, model_scale=1, **options):
    """A visible part: the model when its file exists (its origin is the pivot; `model_scale`
    undoes a scaled parent), else a box of `size` centred on the position."""
    if os.path.exists(os.path.join(MODELS, model + ".obj")):
        o = parent.child(name, position=position, scale=(model_scale,) * 3 if model_scale != 1 else None, **options)
        o.component("MeshRenderer", meshName=model, color=colour)
        return o
    return scene2().box(parent, name, position, size, colour, collider=False, **options)


def along(start, distance, side=0.0, up=0.0):
    """The point `distance` metres along the place's heading from its position, `side` metres to
    its right, `up` above the ground."""
    x, y, z = start.position
    yaw = math.radians(start.heading)
    fx, fz = math.sin(yaw), math.cos(yaw)
    return (round(x + fx * distance + fz * side, 3), round(y + up, 3), round(z + fz * distance - fx * side, 3))


def lane_ground(world, start, length, width=16):
    """Flat ground at the place's height under the whole lane, 20 m beyond each end."""
    x, y, z = along(start, length / 2)
    scene2().box(world.ground, start.name + " Ground", (x, (y - 1) / 2, z), (width, y + 1, length + 40),
                 rgb(0.42, 0.42, 0.44), rotation=(0, start.heading, 0))


def trigger(parent, name, position, size, *, tag, colour=None, model=None, active=True, rotation=None):
    """A trigger volume the cargo trigger touches: a cargo ("Collect") or a drop zone ("Drop")."""
    o = parent.child(name, position=position, rotation=rotation, tag=tag, active=active)
    o.component("BoxCollider", size=size, isTrigger=True)
    if colour is not None:
        if model and os.path.exists(os.path.join(MODELS, model + ".obj")):
            o.component("MeshRenderer", meshName=model, color=colour)
        else:
            shown = o.child("Shape", scale=size)
            shown.component("MeshRenderer", primitive="box", color=colour)
    return o


# The cargo runs' road vehicles by kind: (size for road_vehicle, body model, where the carried
# cargo stands on the model's bed floor). All drive alike (2.2 t, as the box they replaced); the
# sizes are the models' (the wheels of all three at x ±0.85, the pickup's and the van's axles at
# z ±1.75, the longer truck's at ±2.25).
CARGO_VEHICLES = {
    "pickup": ((2.2, 1.2, 5.5), "pickup/body", (0, 0.95, -1.5)),    # in the bed
    "van": ((2.2, 1.75, 5.5), "van/body", (0, 0.77, -1.9)),         # just inside its open rear
    "truck": ((2.2, 2.0, 6.5), "truck/dropside", (0, 1.2, -1.0)),   # on the bed, between the drop sides
}


def cargo_vehicle(group, name, start, kind):
    """The mission's own vehicle at the start of its lane, active with its mission's group, and
    where carried cargo rides on it: (parent, position, scale) of a cargo of about a metre."""
    s = scene2()
    if kind == "forklift":
        car = s.road_vehicle(group, name, start.position, start.heading, (1.6, 2, 3), ORANGE, radius=0.35,
                             mass=2500, engine=5000, brake=12500, top_speed=20, reverse_speed=12, steer=40)
        # On the forks, whose carriage is scaled four times.
        bed = (forks(car, 3), (0, 0.14, 0.15), 0.25)
    else:
        size, model, at = CARGO_VEHICLES[kind]
        car = s.road_vehicle(group, name, start.position, start.heading, size, rgb(0.25, 0.45, 0.75),
                             mass=2200, engine=7000, brake=16000, top_speed=60, reverse_speed=15, model=model)
        bed = (car, at, 1)
    car.active = True
    return car, bed


def goal_arrow(holder, goals, height):
    """The arrow over a vehicle or the walker that points at the first of `goals` that is on."""
    pointer = holder.child("Goal Arrow", position=(0, height, 0))
    scene2().box(pointer, "Shaft", (0, 0, 0.4), (0.3, 0.2, 1.4), ORANGE, collider=False)
    pointer.component("GoalArrow", goals=list(goals))
    return pointer


def cargo_run(world, level, start_name, kind, rows, *, cargo_colour, cargo_model, extra=None, ground_width=16):
    """Places one cargo run. `rows` are (pickup name, obj11 index, obj12 index, stops1 index, drop
    name, activ1 index, distance of the cargo, distance of its drop zone); the same obj12 index may
    stand for several cargos."""
    group = world.levels[level]
    start = places.place(start_name)
    far = max(max(r[6], r[7]) for r in rows)
    lane_ground(world, start, far + 10, ground_width)
    car, bed = cargo_vehicle(group, f"Cargo Vehicle {level}", start, kind)
    arrays = {name: [None] * n for name, n in PICKITEM_ARRAYS.items()}
    carried_made = {}
    in_turn = []  # what the player meets, in order: each cargo, then its drop zone
    for pickup, hidden, carried, shown, drop, delivered, at_cargo, at_drop in rows:
        arrays["obj11"][hidden] = trigger(group, pickup, along(start, at_cargo, up=0.6), (1.2, 1.2, 1.2),
                                          tag="Collect", colour=cargo_colour, model=cargo_model,
                                          rotation=(0, start.heading, 0))
        if carried not in carried_made:
            holder, at, k = bed
            carried_made[carried] = part(holder, f"Carried Cargo {carried}", cargo_model, at,
                                         (1.1 * k, 1.1 * k, 1.1 * k), cargo_colour, model_scale=k, active=False)
        arrays["obj12"][carried] = carried_made[carried]
        arrays["stops1"][shown] = trigger(group, drop, along(start, at_drop, up=0.5), (5, 1, 3), tag="Drop",
                                          colour=DROP, active=False, rotation=(0, start.heading, 0))
        in_turn += [arrays["obj11"][hidden], arrays["stops1"][shown]]
        arrays["activ1"][delivered] = part(group, f"Delivered {pickup}", cargo_model, along(start, at_drop, side=5, up=0.6),
                                           (1.2, 1.2, 1.2), cargo_colour, active=False)
    for index, made in (extra or {}).items():
        arrays["activ1"][index] = made(group, start)
    # The sign over the lane is the hint the finish takes down.
    arrays["controls"][4] = part(group, "Cargo Sign", "sign", along(start, 6, side=-4, up=3), (3, 1, 0.2),
                                 rgb(0.95, 0.85, 0.10), rotation=(0, start.heading, 0))
    sensor = car.child("Cargo Trigger", position=(0, 1.0, 2.2 if kind == "forklift" else 3.2))
    sensor.component("BoxCollider", size=(1.8, 1.6, 1.4), isTrigger=True)
    sensor.component("pickitem", fadeImg=world.fade, **arrays)
    goal_arrow(car, in_turn, 3.5)
    return car, sensor, arrays


def market_stand_in(label, distance):
    """An empty stall at the market that a delivered can takes the place of."""
    def make(group, start):
        return part(group, label, "stall", along(start, distance, side=5, up=0.6), (1.4, 1.2, 1.4), STAND)
    return make


# ---- on-screen machine buttons ----

def machine_buttons(world, name, buttons):
    """A group of on-screen buttons, hidden (scale 0) until its mission shows it. Each button is
    (name, icon, word, position, bindings on press, bindings on release, key)."""
    s = scene2()
    group = world.interface.child(name, layer=s.UI_LAYER, scale=(0, 0, 0))
    for button_name, icon, word, position, press, release, key in buttons:
        b = s.machine_button(group, button_name, position, icon, word, bindings=release)
        b.component("KeyShortcut", key=key)
        for kind, values in b.components:
            if kind == "Button":
                values["onPress"] = [list(x) for x in press]
    return group


# ---- the excavator ----

def excavator(world, group, position, heading, site_distance, tip_side):
    """The excavator and its dig pit: five dig sites one after the other in front of it (each the
    marker of its own site, shown in turn), the tipping zone and its heap on its right, and the
    bucket's trigger. It is built in its model's frame, z up, which the frame's rotation (-90, 0, 0)
    stands upright: the cab turns about z, the arm, the hand and the fingers about x, and the arm
    reaches along -y (the world's forward at cab angle 0)."""
    s = scene2()
    yellow = rgb(0.95, 0.75, 0.10)
    root = group.child("Excavator", position=position, rotation=(0, heading, 0))
    part(root, "Tracks", "excavator/tracks", (0, 0.5, 0), (3, 1, 4), DARK)
    frame = root.child("Excavator Frame", position=(0, 1.2, 0), rotation=(-90, 0, 0))
    turn = frame.child("Cab Turn")
    part(turn, "Cab", "excavator/cab", (0, 0.5, 0.9), (2.4, 2.6, 1.8), yellow)
    arm = turn.child("Arm", position=(0, -1.0, 0.8))
    part(arm, "Boom", "excavator/boom", (0, -2.5, 0), (0.5, 5, 0.6), yellow)
    hand = arm.child("Hand", position=(0, -5, 0))
    part(hand, "Stick", "excavator/arm", (0, -1.25, 0), (0.4, 2.5, 0.5), yellow)
    fingers = hand.child("Fingers", position=(0, -2.5, 0))
    part(fingers, "Bucket Shell", "excavator/bucket", (0, -0.4, 0), (1.2, 0.8, 1.0), DARK)
    finger_collider = fingers.child("Finger Collider", active=False)
    finger_collider.component("BoxCollider", size=(1.2, 0.8, 1.0), center=(0, -0.4, 0), isTrigger=True)
    soil = s.box(fingers, "Bucket Soil", (0, -0.4, 0.35), (1.0, 0.6, 0.4), CRATE, collider=False, active=False)
    bucket = fingers.child("Bucket", position=(0, -0.4, 0))
    bucket.component("Rigidbody", mass=200, isKinematic=True)
    bucket.component("BoxCollider", size=(1.0, 1.0, 1.0), isTrigger=True)

    # The pit in front: each site is a trigger tagged "Dig" that reaches from below the ground to
    # just under the raised bucket, named by its number.
    front = lambda d, up: along(PlaceAt(position, heading), d, up=up)  # noqa: E731
    sites = []
    for k, name in enumerate(["11complete", "12complete", "13complete", "14complete", "15complete"]):
        site = trigger(group, name, front(site_distance, -0.5), (4, 3, 4), tag="Dig", colour=None,
                       active=False, rotation=(0, heading, 0))
        s.box(site, "Marker", (0, 1.05, 0), (3, 0.1, 3), rgb(0.9, 0.6, 0.2, 0.6), collider=False)
        sites.append(site)
    right = along(PlaceAt(position, heading), 0, side=tip_side, up=2)
    tip_zone = trigger(group, "Tipping Zone", right, (5, 9, 5), tag="Enter", rotation=(0, heading, 0))
    tip_marker = s.box(group, "Tipping Zone Marker", (right[0], right[1] + 4, right[2]), (1, 1, 1),
                       rgb(0.2, 0.9, 0.3, 0.7), collider=False, active=False)
    heap = group.child("Heap", position=(right[0], position[1], right[2]), scale=(1, 0.0005, 1), active=False)
    # The heap is grown to absolute heights of about a thousandth: its shape is a thousand times taller.
    s.box(heap, "Heap Shape", (0, 500, 0), (3.5, 1000, 3.5), CRATE, collider=False)
    dust = group.child("Tip Dust", position=(right[0], right[1] + 1, right[2]))
    dust.component("ParticleSystem", playOnAwake=False, startColor=rgb(0.55, 0.45, 0.3, 0.8))
    pit_soil = [s.box(group, f"Dug Soil {k}", front(site_distance, 0.05 + 0.02 * k), (3.8, 0.1, 3.8),
                      rgb(0.35, 0.25, 0.15), collider=False, active=False) for k in range(6)]
    obje = [soil, pit_soil[0], pit_soil[1], heap] + pit_soil[2:6]
    stops = [sites[0], tip_marker] + sites[1:]

    lift = root.child("Bucket Ram", position=(0, 0, 0))
    lift_rod = lift.child("Ram Rod")
    lift.component("liftercontroller", up1=lift_rod)
    ex_fields = dict(fingers=fingers, turn=turn, hand=hand, arm=arm, colliderFinger=finger_collider, map=None)
    return SimpleNamespace(root=root, bucket=bucket, lift=lift, obje=obje, stops=stops, dust=dust,
                           fields=ex_fields)


def excavator_controls(world, name, ex):
    """The joint buttons: each press starts a turn, each release stops it. The stage shows the groups
    scaled (1.25 the arm and the cab, 1.5 the hand and the bucket), so they are placed to stay on the
    screen and clear of each other at those scales. The arm's two buttons
    also work the bucket's lift flags: lowering sets `down` (half a second after the press), raising
    sets `up`, and letting go clears both."""
    root, lift = ex.root, ex.lift
    cab = machine_buttons(world, name + " Cab", [
        ("ExcavatorLeftBtn", "TurnLeft", None, (-6.2, 1.2), [(root, "leftTurn")], [(root, "pauseTurn")], "q"),
        ("ExcavatorRightBtn", "TurnRight", None, (-4.8, 1.2), [(root, "rightTurn")], [(root, "pauseTurn")], "e")])
    arm = machine_buttons(world, name + " Arm", [
        ("ExcavatorDigBtn", "ArmDown", "DIG", (6.2, 1.2), [(root, "armDown"), (lift, "down")], [(root, "pauseArm"), (lift, "up2")], "f"),
        ("ExcavatorLiftBtn", "ArmUp", "LIFT", (6.2, -0.2), [(root, "armUp"), (lift, "up")], [(root, "pauseArm"), (lift, "up2")], "r")])
    hand = machine_buttons(world, name + " Hand", [
        ("ExcavatorHandUpBtn", "CurlUp", "HAND", (-5.2, -1.6), [(root, "handUp")], [(root, "pauseHand")], "t"),
        ("ExcavatorHandDownBtn", "CurlDown", "HAND", (-3.8, -1.6), [(root, "handDown")], [(root, "pauseHand")], "g")])
    fingers = machine_buttons(world, name + " Bucket", [
        ("ExcavatorOpenBtn", "JawsOpen", "OPEN", (3.8, -1.6), [(root, "fingersUp")], [(root, "pauseFingers")], "y"),
        ("ExcavatorCloseBtn", "JawsClose", "CLOSE", (5.2, -1.6), [(root, "fingersDown")], [(root, "pauseFingers")], "h")])
    return cab, arm, hand, fingers


class PlaceAt:
    """A position and heading in the form of a place, for `along`."""
    def __init__(self, position, heading, name="here"):
        self.position, self.heading, self.name = position, heading, name


# ---- the cargo runs of 13 to 17 ----

def place_cargo_runs(world):
    # 13: five crates across the dry port's yard to their racks; the lift phase follows.
    rows13 = [(f"A{k + 1}", k, k, k, f"BB{k + 1}", k, 15 + 24 * k, 27 + 24 * k) for k in range(5)]
    _, sensor13, arrays13 = cargo_run(world, 13, "Dry Port Lift Yard", "forklift", rows13, cargo_colour=CRATE,
                                      cargo_model="crate", ground_width=60)
    place_dig_phase(world, sensor13, arrays13)
    # 14: crates from the quay's berths into the port sheds beside the next berth.
    cargo_run(world, 14, "Port Crate Road", "forklift", [
        ("PP1", 5, 5, 8, "PD1", 5, 15, 35),
        ("PP2", 6, 5, 9, "PD2", 6, 55, 75),
        ("PP3", 7, 6, 10, "PD3", 7, 95, 115),
    ], cargo_colour=CRATE, cargo_model="crate")
    # 15: pallets of oil cans along the supply road into the warehouse's two doors.
    cargo_run(world, 15, "Warehouse Supply Road", "pickup", [
        ("PN1", 8, 7, 11, "DN1", 8, 30, 70),
        ("PN2", 9, 7, 12, "DN2", 9, 100, 140),
    ], cargo_colour=CRATE, cargo_model="crate")
    # 16: gasoline cans from the barrel yard's racks to two empty market stalls.
    cargo_run(world, 16, "Market Lane", "van", [
        ("CHB1", 10, 8, 13, "Chd1", 10, 30, 70),
        ("CHB2", 11, 8, 14, "Chd2", 11, 100, 140),
    ], cargo_colour=CAN, cargo_model="can_pallet",
        extra={12: market_stand_in("Empty Stall 1", 70), 13: market_stand_in("Empty Stall 2", 140)})
    # 17: oil drums along the lower refinery to the rail rack's two bays.
    cargo_run(world, 17, "Refinery Drum Lane", "truck", [
        ("SS1", 12, 9, 15, "ssd1", 14, 30, 70),
        ("SS2", 13, 0, 16, "ssd2", 15, 100, 140),
    ], cargo_colour=BARREL, cargo_model="barrel")


def place_dig_phase(world, sensor, arrays):
    """Mission 13's second phase: behind the fade the forklift's work is done and the excavator's
    buttons come up; five buckets from the pit onto the heap finish the mission (the excavator's
    own finish). pickitem's lift phase shows what its `controls` and `stops1` name here."""
    s = scene2()
    group = world.levels[13]
    yard = places.place("Dry Port Lift Yard")
    at = along(yard, 60, side=-14)
    ex = excavator(world, group, at, yard.heading + 180, site_distance=7.5, tip_side=8.0)
    cab, arm, hand, fingers = excavator_controls(world, "Excavator", ex)
    camera = s.camera(world.scene, "Excavator Camera", along(PlaceAt(at, yard.heading + 180), -9, side=3, up=7),
                      (30, yard.heading + 180 - 15, 0), active=False, depth=1, fieldOfView=60)
    c = arrays["controls"]
    c[0], c[1], c[2], c[3] = arm, cab, hand, fingers
    c[5] = camera
    # The lift phase hides [4]: on the excavator the forklift's driving controls go (the lane's
    # sign stays up as scenery).
    c[4] = world.vehicle_canvas
    signs = [s.box(group, f"Pit Sign {k}", along(PlaceAt(at, yard.heading + 180), 3, side=-3 + 2 * k, up=1.5),
                   (0.8, 0.8, 0.1), rgb(0.95, 0.85, 0.10), collider=False, active=False) for k in range(6)]
    c[6], c[7], c[8], c[9], c[11], c[13] = signs
    c[12] = None  # the second stage's set: mission 13 enters its lift phase with `i` 1
    c[6] = ex.stops[0]  # the first dig site comes up with the buttons
    racks = s.box(group, "Rack Marker", along(yard, 130, up=3), (1, 1, 1), DROP, collider=False)
    arrays["stops1"][5] = racks
    arrays["stops1"][6] = s.box(group, "Excavator Marker", (at[0], at[1] + 6, at[2]), (1, 1, 1),
                                rgb(0.95, 0.55, 0.10), collider=False, active=False)
    arrays["stops1"][7] = signs[5]
    for kind, values in sensor.components:
        if kind == "pickitem":
            values.update(controls=c, stops1=arrays["stops1"])
    ex.root.component("excavatorMove", **ex.fields)
    ex.bucket.component("digobj", obje=ex.obje, stops=ex.stops, controls=[arm, cab], part=ex.dust)


# ---- mission 5: the forklift's forks and lift buttons, the walker ----

def forks(car, length, *, lift_buttons=None):
    """A mast and forks at the front of a forklift. The forks move between the local heights 0.05
    and 0.4 of their carriage, which is scaled four times so that they ride 0.2 to 1.6 m above the
    ground; what they carry is a child of "Forks" at a quarter scale."""
    front = length / 2 + 0.1
    part(car, "Mast", "forklift/mast", (0, 1.5, front - 0.05), (1.2, 2.6, 0.12), DARK)
    carriage = car.child("Fork Carriage", position=(0, 0, front + 0.1), scale=(4, 4, 4))
    fork = carriage.child("Forks", position=(0, 0.05, 0))
    part(fork, "Fork Blades", "forklift/forks", (0, 0, 0.15), (0.28, 0.02, 0.3), rgb(0.3, 0.3, 0.32),
         model_scale=0.25)
    if lift_buttons is not None:
        fork.component("lifterControls")
        for b in lift_buttons.children:
            operation = {"LoaderUpBtn": "lifterup", "LoaderDownBtn": "lifterdown"}.get(b.name)
            for kind, values in b.components:
                if kind == "Button" and operation:
                    values["onPress"] = [[fork, operation]]
                    values["onRelease"] = [[fork, "lifterstop"]]
            if operation:
                b.component("KeyShortcut", key="r" if operation == "lifterup" else "f")
    return fork


def place_walker(world):
    """Mission 5's driver on foot, taken over at "Point53": off until then, walked with the
    driving controls, followed by its own camera (the mission's second camera)."""
    s = scene2()
    group = world.levels[5]
    start = places.place("Walker Start")
    man = group.child("man", position=start.position, rotation=(0, start.heading, 0), tag="Player", active=False)
    man.component("Rigidbody", mass=80, isKinematic=True)
    man.component("CapsuleCollider", center=(0, 0.9, 0), radius=0.3, height=1.8)
    man.component("CharacterController", canvas=None, walkSpeed=3, backSpeed=1.5, turnSpeed=120)
    s.box(man, "Torso", (0, 1.25, 0), (0.5, 0.7, 0.3), rgb(0.2, 0.4, 0.8), collider=False)
    s.box(man, "Head", (0, 1.75, 0), (0.25, 0.25, 0.25), rgb(0.9, 0.75, 0.6), collider=False)
    s.box(man, "Legs", (0, 0.45, 0), (0.4, 0.9, 0.25), DARK, collider=False)
    cam = group.child("Walker Camera", position=(start.position[0], start.position[1] + 3, start.position[2] + 6),
                      rotation=(20, 180, 0), active=False)
    cam.component("Camera", depth=1, fieldOfView=60)
    cam.component("VehicleCamera", target=man, distance=4.5, height=2.2, damping=6, rotationDamping=4,
                  lookAtOffset=(0, 1.4, 0))
    return man, cam


def place_forklift(world):
    """The forklift of mission 5 waits at the barrel yard with its forks down; set 3 ("LoaderControls")
    lifts and lowers them while held."""
    yard = places.place("Barrel Yard")
    forklift = world.cars[6]
    forklift.position = list(yard.position)
    forklift.rotation = [0, yard.heading, 0]
    # The yard reaches down past the last stop and across to where the walker starts.
    lane_ground(world, PlaceAt(along(yard, -5), yard.heading, yard.name), 80, 60)
    return forks(forklift, 3, lift_buttons=world.controls[3])


# Where mission 5's work stands in the barrel yard: (metres along the yard's heading, to its right).
# The stops zig-zag on down the yard, so that each comes up ahead of the forklift.
BARREL_STACKS = [(14, -10), (50, -10)]  # "Point5", "Point52": the barrels, taken with the forks down
TRAILER_BAYS = [(32, 10), (68, 10)]     # "Point51", "Point53": set down on the waiting trailer
TRAILER_SIDE = 14                       # the trailer beside the bays, from 28 to 72 m
TRAILER_CAB = (22, 14)                  # "Collider5": the walk to the trailer truck's cab


def place_barrel_loading(world, fork, man, walker_camera):
    """Mission 5's checkpoints on the forklift's `GameWin`: with the forks lowered (DROP sets
    `down`) it drives into "Point5" (a barrel onto the forks), "Point51" (onto the trailer), "Point52"
    and "Point53"; there the driver gets off, and the walk into "Collider5" by the trailer truck's cab
    (`characterCollider` on "man") finishes the mission. "Point54" is not placed: once the forklift
    is off nothing could reach it."""
    s = scene2()
    group = world.levels[5]
    yard = places.place("Barrel Yard")
    forklift = world.cars[6]
    spots = [BARREL_STACKS[0], TRAILER_BAYS[0], BARREL_STACKS[1], TRAILER_BAYS[1]]
    stops, volumes = [], []
    for k, (name, (distance, side)) in enumerate(zip(["Point5", "Point51", "Point52", "Point53"], spots)):
        if k == 0:  # the mission's minimap marker, switched on at the briefing's OK
            stop = world.mapicon[1]
            stop.name = "Stop Point5"
            stop.position = list(along(yard, distance, side))
        else:
            stop = group.child(f"Stop {name}", position=along(yard, distance, side), active=False)
            stop.component("MinimapIcon", color=road.GOLD, size=2, iconName="marker")
        _, volume = road._stop(stop, name)
        stops.append(stop)
        volumes.append(volume)
    finish = group.child("Stop Collider5", position=along(yard, *TRAILER_CAB), active=False)
    road._marker(finish)
    collider5 = road._volume(finish, "Collider5", "MissionCollider", size=(3, 4, 3))
    stops.append(finish)
    # The barrel on the forks (chart 0, moved onto the trailer at "Point51") and the two on the trailer.
    on_forks = part(fork, "Barrel On Forks", "barrel", (0, 0.12, 0.15), (0.22, 0.3, 0.22), BARREL, model_scale=0.25,
                    active=False)
    s.box(group, "Waiting Trailer", along(yard, 50, TRAILER_SIDE, up=0.9), (2.6, 1.2, 44), rgb(0.80, 0.25, 0.20),
          collider=False, rotation=(0, yard.heading, 0))
    on_trailer = [part(group, f"Barrel On Trailer {k + 1}", "barrel", along(yard, d, TRAILER_SIDE, up=2.1), (1, 1.2, 1),
                       BARREL, active=False) for k, (d, _) in enumerate(TRAILER_BAYS)]
    stack = s.box(group, "Barrel Stack", along(yard, 32, -TRAILER_SIDE, up=0.6), (2, 1.2, 40), BARREL,
                  collider=False, rotation=(0, yard.heading, 0))
    cab = s.box(group, "Trailer Cab", along(yard, *TRAILER_CAB, up=1.6), (2.6, 3.2, 3), rgb(0.80, 0.25, 0.20),
                collider=False, active=False)
    hint = s.box(group, "Forklift Sign", along(yard, 0, -6, up=3), (3, 1, 0.2), rgb(0.95, 0.85, 0.10),
                 collider=False, rotation=(0, yard.heading, 0))
    work_light = s.box(forklift, "Work Light", (0, 2.2, 0), (0.3, 0.2, 0.3), ORANGE, collider=False)
    forklift.component("GameWin", fadeImg=world.fade, controls=[world.controls[2]], map=world.minimap, man=man,
                       carcamer=world.vehicle_camera, liftcontrol=world.controls[3], stops=stops,
                       chart=[on_forks] + on_trailer, camers=[world.vehicle_camera, walker_camera],
                       obje=[stack, cab, hint, work_light])
    goal_arrow(forklift, volumes, 3)
    goal_arrow(man, [collider5], 2.4)
    man.component("characterCollider")


# ---- missions 11 and 12: the dumper's unloading, then the truck ----

def dumper(world, level, group_number, bay_name, goal_name, *, fills):
    """The dumper of mission 11 (tips its load onto a heap) or 12 (empties into the depot tank),
    with the truck of the mission's next part beside it. Its unloading starts by a scene event when
    the countdown starts (the mission's group comes on); then damperdust does the rest."""
    s = scene2()
    group = world.levels[group_number]
    bay = places.place(bay_name)
    lane_ground(world, PlaceAt(along(bay, -20), bay.heading, bay.name), 50, 40)
    here = PlaceAt(bay.position, bay.heading)
    unit = group.child(f"Dumper {level}", position=bay.position, rotation=(0, bay.heading, 0))
    part(unit, "Chassis", "dumper/chassis", (0, 0.9, 0), (2.4, 1.2, 6), rgb(0.30, 0.32, 0.35))
    # It stands on six of the shared wheels, 0.9 m in radius, that carry the chassis 0.9 m up.
    for n, (x, z) in enumerate(((-1.15, 3.2), (1.15, 3.2), (-1.15, -1.6), (1.15, -1.6), (-1.15, -3.5),
                                (1.15, -3.5)), 1):
        unit.child(f"Wheel{n}", position=(x, 0.9, z), scale=(1.8, 1.8, 1.8)).component("MeshRenderer",
                                                                                   meshName="wheel")
    hinge = unit.child("Body Hinge", position=(1.2, 1.5, 0))  # along the right-hand edge: it tips sideways
    part(hinge, "Body", "dumper/body", (-1.2, 0.8, 0), (2.4, 1.6, 5.4), rgb(0.85, 0.55, 0.15))
    gate = hinge.child("Side Gate", position=(0, 1.6, 0))
    s.box(gate, "Gate Panel", (0, -0.8, 0), (0.1, 1.6, 5.4), rgb(0.75, 0.45, 0.10), collider=False)
    load = hinge.child("Load", position=(-1.2, 0.2, 0))
    s.box(load, "Load Shape", (0, 0.6, 0), (2.2, 1.2, 5.2), CRATE if not fills else rgb(0.1, 0.1, 0.1),
          collider=False)
    # The hydraulic ram pumps between the jack's heights below its mount (0.5 to 1.45 m down).
    ram = unit.child("Ram Mount", position=(0.3, 2.6, 0)).child("Ram Piston")
    ram.component("jack")
    part(ram, "Ram", "dumper/jack", (0, 0, 0), (0.25, 1.0, 0.25), DARK)
    # The unloading's own view, from behind on the left over the body onto what it pours into: on
    # with the countdown in this mission only (the group is shared), above the other mission's
    # cameras (the depot crane's stays on in 12); a part of the dumper, it goes with it at the
    # hand-over.
    view = unit.child(f"Dumper Camera {level}", position=(-8, 7, -12), rotation=(20.6, 41.2, 0), active=False)
    view.component("Camera", depth=1.5, fieldOfView=60, farClip=1500)
    unit.component("levelevent", levels=[level], show=view)
    sign = s.box(group, f"Unload Sign {level}", along(here, 0, up=5), (2, 0.6, 0.1), rgb(0.95, 0.85, 0.1),
                 collider=False, rotation=(0, bay.heading, 0))
    # What it pours grows beside it: a heap, or the level in the depot tank.
    receiving = group.child(f"Received {level}", position=along(here, 0, side=5), scale=(1, 0, 1), active=False)
    if fills:
        s.box(group, "Depot Tank", along(here, 0, side=5, up=1.5), (3.2, 3, 3.2), rgb(0.8, 0.8, 0.82, 0.35),
              collider=False)
        s.box(receiving, "Tank Level", (0, 500, 0), (3, 1000, 3), rgb(0.1, 0.1, 0.1), collider=False)
        particles = group.child(f"Oil Stream {level}", position=along(here, 0, side=3, up=2), active=False)
        particles.component("ParticleSystem", startColor=rgb(0.1, 0.1, 0.1, 0.9), emissionRate=40)
    else:
        s.box(receiving, "Heap Shape", (0, 0.5, 0), (3, 1, 5), CRATE, collider=False)
        particles = group.child(f"Tip Dust {level}", position=along(here, 0, side=4, up=1))
        particles.component("ParticleSystem", playOnAwake=False, startColor=rgb(0.55, 0.45, 0.3, 0.8))

    # The truck of the next part, off until the fade; mission 11 makes its body dynamic then.
    # Drawn as the trucks of the world are: mission 12's takes the oil into a tanker's tank, 11's
    # is the light drop-side truck of the cargo runs.
    if fills:
        car = s.road_vehicle(group, f"Truck {level}", along(here, 12), bay.heading, (2.6, 3.2, 9), rgb(0.2, 0.55, 0.3),
                             mass=5000, engine=10000, brake=25000, top_speed=80, reverse_speed=15,
                             model="truck/tractor", parts=[("Tank", "truck/tank", (0, 1.15, -1.3))])
    else:
        size, model, _ = CARGO_VEHICLES["truck"]
        car = s.road_vehicle(group, f"Truck {level}", along(here, 12), bay.heading, size, rgb(0.2, 0.55, 0.3),
                             mass=5000, engine=10000, brake=25000, top_speed=80, reverse_speed=15, model=model)
    for kind, values in car.components:
        if kind == "Rigidbody":
            values["isKinematic"] = not fills
    cam = group.child(f"Truck Camera {level}", active=False)
    if fills:
        # Mission 12's group is mission 3's, whose crane camera stays on: the truck's camera takes
        # the whole screen over it.
        cam.component("Camera", depth=1.5, fieldOfView=60, farClip=1500)
    else:
        # A picture in the picture, as the trucks' views of scene2.py: it sees what is near.
        cam.component("Camera", depth=2, viewport=(0.02, 0.6, 0.24, 0.3), fieldOfView=60, farClip=150)
    cam.component("VehicleCamera", target=car, distance=14, height=6)
    goal = places.place(goal_name)
    stop = s.box(group, f"Truck Goal {level}", (goal.position[0], goal.position[1] + 6, goal.position[2]), (2, 2, 2),
                 rgb(0.2, 0.9, 0.3, 0.7), collider=False, active=False)
    stop.component("MinimapIcon", color=rgb(0.2, 0.9, 0.3), size=3, iconName="goal")
    stop1 = s.box(group, f"Truck Route {level}", along(here, 30, up=4), (1, 1, 1), rgb(0.2, 0.9, 0.3, 0.7),
                  collider=False, active=False)
    route = s.box(group, f"Truck Arrow {level}", along(here, 18, up=4.5), (0.6, 0.6, 1.5), rgb(0.95, 0.55, 0.1),
                  collider=False, active=False)
    hint_group = world.hud.child(f"Drive Hints {level}", layer=s.UI_LAYER)
    hints = [s.text(hint_group, f"Drive Hint {level} {k}", (0, 3.0 - 0.6 * k), caption, s.HUD_DEPTH + 1,
                    font_size=26) for k, caption in enumerate(["UNLOADED!", "DRIVE THE TRUCK", "TO THE MARKER"])]
    for h in hints:
        h.scale = [0, 0, 0]  # shown by scaling when the truck's part begins
    extras = [s.box(group, f"Next Part Prop {level} {k}", along(here, 8, side=-4 + 2 * k, up=0.5), (0.5, 1, 0.5),
                    rgb(0.95, 0.45, 0.1), collider=False, active=False) for k in range(4)]
    controls = [hinge, gate, load, sign, world.controls[2], hints[0], hints[1], hints[2], route, receiving,
                extras[0], extras[1], extras[2], extras[3]]
    unloader = group.child(f"Unloader {level}")
    su1 = s.box(group, f"Tank Valve {level}", along(here, 0, side=3.5, up=3.2), (0.4, 0.4, 0.4), rgb(0.9, 0.1, 0.1),
                collider=False, active=False) if fills else None
    unloader.component("damperdust", controls=controls, fadeImg=world.fade, car=car, cam=cam, map=world.minimap,
                       stop=stop, stop1=stop1, dus=unit, su1=su1, particles=particles)
    unloader.component("levelevent", levels=[level], target=unloader, operation="dust", delay=0.5)
    place_truck_finish(world, level, group, car, stop, stop1)
    return unloader, car


def place_truck_finish(world, level, group, car, goal_marker, route_marker):
    """The truck's `GameWin` and its finish volume "11complete" / "12complete" (tag
    "MissionCollider") under the goal marker, with the arrow on the truck pointing at it. Mission 12's
    row ends in `ok` by itself (its unloading left `count` at 2). Mission 11's does not, so its
    fade has an image of its own whose coming on is the scene event that calls `ok`."""
    s = scene2()
    name = f"{level}complete"
    goal = goal_marker.position
    volume = road._volume(group, name, "MissionCollider", at=(goal[0], goal[1] - 6 + road.GOAL_LIFT, goal[2]))
    fade = world.fade
    if level == 11:
        fade = sprite(world.interface, "Finish Fade 11", (0, 0), (17.8, 10), rgb(0, 0, 0, 0), s.FADE_DEPTH,
                        sprite_name="white", active=False)
        fade.component("levelevent", levels=[11], target=car, operation="ok")
    # The goal and the route markers carry the minimap icons the finish takes down (chart 0 and 7).
    chart = [goal_marker] + [None] * 6 + [route_marker]
    car.component("GameWin", fadeImg=fade, controls=[world.controls[2]], map=world.minimap, chart=chart)
    goal_arrow(car, [volume], 5)


def place(world):
    dumper(world, 11, 2, "City Unloading Bay", "Tycoon's Place", fills=False)
    dumper(world, 12, 3, "Depot Tank Bay", "Oil Rail", fills=True)
    fork = place_forklift(world)
    man, walker_camera = place_walker(world)
    place_barrel_loading(world, fork, man, walker_camera)
    place_cargo_runs(world)
