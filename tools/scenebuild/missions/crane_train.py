"""Missions 1, 9 and 2 (the train) and 3 and 7 (the tower crane).

scene2.py makes the locomotive, the tanker wagons and the tower crane with the builders below (so
their parts stand where these behaviours look for them) and then place(world) fills in the
missions: the rail paths, the train's controls (set 0) and the crane's (set 1), the markers on
the track, the station and its button, the crane's loads, drop places and cameras.

The parts these missions rely on, by name (a restyled model keeps them):
- "Locomotive": kinematic body, PathMover, traincontrol, children "Train" (the engine alone),
  "Train2" (engine and wagons, shown after coupling), "PontB" (the coupling probe at its +x end),
  "PontC" (mission 2's station probe, at its +x end), "Horn" (trainsound). The train keeps a local
  rotation of zero: it runs along x, so its models are turned inside "Train" and "Train2".
- "Tanker Wagons": "Coupling Point" (tag "Joint") at its -x end.
- "Tower Crane" (rotation (-90, 0, -90)): "Upright", whose frame is the world's when the crane
  stands as placed; under it "Base", "Mast" (at its foot), "Slewing Unit" (the jib pivot on the
  mast's top: its own x axis points up, as the swing turns it about x) carrying "Jib" (turned
  back to y up) with "Counterweight" and "Trolley" (at the jib radius CRANE_REACH; its child
  "Sheave" is the rope's anchor), and "Hook" (dynamic body, towercollect, "Hook Trigger",
  "Hanging Tanker"), "Crane Cable"; and "Logic" (Rope and RopeCoil).
"""

import math
import os

from interface import GREEN, RED, UI_LAYER, WHITE, button, fill_gauge, rect, sprite, text
from missions import road
from places import RAIL, TERRACE, place as where
from scenebuild import rgb

MODELS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "content", "models")

YELLOW = rgb(0.95, 0.75, 0.10)
STEEL = rgb(0.45, 0.45, 0.48)
DARK = rgb(0.12, 0.12, 0.14)
TANKER = rgb(0.85, 0.85, 0.88)
LOCO_BLUE = rgb(0.20, 0.30, 0.75)

# The trolley's distance from the mast: every load and drop place of 3 and 7 stands on this circle.
CRANE_REACH = 19.45
# Its models' measures (tools/artgen/models.py): the crane stands 49 m, its jib pivot 40 m up.
SLEW_HEIGHT = 40.0   # the jib pivot above the crane's foot
JIB_LENGTH = 30.0
COUNTER_JIB = 10.0
TROLLEY_DROP = 0.6   # the rope's sheave under the jib's chords
# The hook reaches from under the trolley to the ground at the depot, and to the terrace from the
# crane's plinth in mission 7 (10.1 m above it); paid out at 4 m/s the deepest lift takes 12 s.
ROPE_SHORTEST = 2.0
ROPE_EXTENSIBLE = 48.0
ROPE_SPEED = 4.0
HANGING_DEPTH = 2.2  # the hanging tanker's centre under the hook
LOCO_HALF = 6.0      # half the locomotive's length (along x)
WAGONS_HALF = 13.0


def _model(name):
    """The model name for a part when its file exists, else None (a primitive stands in)."""
    group, part = name.split("/")
    if os.path.exists(os.path.join(MODELS, group, part + ".obj")):
        return name
    if os.path.exists(os.path.join(MODELS, f"{group}_{part}.obj")):
        return f"{group}_{part}"
    return None


def _part(parent, name, position, size, colour, *, model=None, collider=True, model_turn=None, drawn=True,
          **options):
    """A box of `size`, or the model when its file exists (in its own metres, unscaled, turned by
    `model_turn` where its forward is not the part's); `drawn` False: the box only collides."""
    mesh = _model(model) if model else None
    o = parent.child(name, position=position, rotation=model_turn if mesh else None, scale=None if mesh else size,
                     **options)
    if mesh:
        o.component("MeshRenderer", meshName=mesh, color=colour)
    elif drawn:
        o.component("MeshRenderer", primitive="box", color=colour)
    if collider:
        o.component("BoxCollider", size=(1, 1, 1) if not mesh else size)
    return o


def _drawn(parent, name, position, model, colour, rotation=None):
    """A part drawn by a model (its origin at `position`), colliding with nothing."""
    o = parent.child(name, position=position, rotation=rotation)
    o.component("MeshRenderer", meshName=model, color=colour)
    return o


def _tank_load(parent, name, position, size, **options):
    """A tanker load: the box of `size` (7 m along x, or along z) collides, the tank's model is
    drawn in it, its scale undone (scales multiply axis by axis) so the model keeps its metres."""
    o = _part(parent, name, position, size, TANKER, drawn=False, **options)
    w, h, d = size
    o.child("Tank Model", position=(0, -0.5, 0), rotation=(0, 90, 0) if w > d else None,
            scale=(1 / w, 1 / h, 1 / d)).component(
        "MeshRenderer", meshName="truck/tank", color=TANKER)
    return o


def _wheels(parent, axles, half_track=1.05, radius=0.5):
    """The shared wheel model at each axle's z (a parked vehicle's: they stand, they do not turn)."""
    for n, z in enumerate(axles):
        for side, x in (("L", -half_track), ("R", half_track)):
            parent.child(f"Wheel{n + 1}{side}", position=(x, radius, z), scale=(radius / 0.5,) * 3).component(
                "MeshRenderer", meshName="wheel")


def _tractor(parent, at_z):
    """The tanker truck's tractor model on its wheels, its middle at `at_z` along the rig."""
    tractor = parent.child("Tractor", position=(0, 0, at_z))
    tractor.component("MeshRenderer", meshName="truck/tractor")
    _wheels(tractor, (3.3, -2.6, -3.7))
    return tractor


def _trailer_rig(parent, name, position, heading, deck_height):
    """A parked trailer truck, its flatbed's middle at `position` and the tractor ahead (+z): it
    collides as its deck (10 m, `deck_height` high, where the drop place lies) and its cab."""
    rig = parent.child(name, position=position, rotation=(0, heading, 0))
    _part(rig, "Deck", (0, deck_height / 2, 0), (3, deck_height, 10), STEEL, drawn=False)
    trailer = rig.child("Trailer", position=(0, 0, 6))   # the model's origin: under its kingpin
    trailer.component("MeshRenderer", meshName="truck/trailer")
    _wheels(trailer, (-9.6, -10.9))
    _tractor(rig, 7.4)
    _part(rig, "Cab", (0, 1.6, 10.7), (2.6, 3.2, 2.5), STEEL, drawn=False)
    return rig


def _on_circle(centre, degrees, radius=CRANE_REACH):
    """A point at `radius` from the crane's mast, `degrees` turned from +z towards +x."""
    a = math.radians(degrees)
    return (centre[0] + radius * math.sin(a), centre[2] + radius * math.cos(a))


# ---- the vehicles (called by scene2.py) ----

def locomotive(parent):
    """The locomotive of missions 1, 2 and 9 at the train start; the mission set-up switches it on."""
    start = where("Train Start").position
    loco = parent.child("Locomotive", position=start, active=False)
    loco.component("Rigidbody", mass=20000, isKinematic=True)
    loco.component("BoxCollider", center=(0, 2.25, 0), size=(2 * LOCO_HALF, 3.5, 3))
    engine = loco.child("Train")
    _part(engine, "Engine Body", (0, 2.25, 0), (2 * LOCO_HALF, 3.5, 3), LOCO_BLUE, model="train/locomotive",
          collider=False, model_turn=(0, -90, 0))
    _part(engine, "Cab", (-LOCO_HALF + 2, 4.6, 0), (3, 1.2, 2.8), DARK, collider=False)
    coupled = loco.child("Train2", active=False)
    _part(coupled, "Engine Body", (0, 2.25, 0), (2 * LOCO_HALF, 3.5, 3), LOCO_BLUE, model="train/locomotive",
          collider=False, model_turn=(0, -90, 0))
    _part(coupled, "Cab", (-LOCO_HALF + 2, 4.6, 0), (3, 1.2, 2.8), DARK, collider=False)
    _part(coupled, "Wagons", (LOCO_HALF + 1 + WAGONS_HALF, 2, 0), (2 * WAGONS_HALF, 3, 3), TANKER,
          model="train/wagon", collider=False, model_turn=(0, -90, 0))
    loco.child("PontB", position=(LOCO_HALF + 0.3, 1.6, 0))
    loco.child("PontC", position=(LOCO_HALF + 0.5, 1.6, 0))
    return loco


def tanker_wagons(parent):
    """Mission 1 and 9's tanker wagons, waiting east of the locomotive on the main line; their
    coupling point (tag "Joint") faces the engine."""
    x, y, z = where("Train Start").position
    wagons = parent.child("Tanker Wagons", position=(x + 32, y, z), active=False)
    wagons.component("Rigidbody", mass=15000, isKinematic=True)
    wagons.component("BoxCollider", center=(0, 2, 0), size=(2 * WAGONS_HALF, 3, 3))
    _part(wagons, "Tanks", (0, 2, 0), (2 * WAGONS_HALF, 3, 3), TANKER, model="train/wagon", collider=False,
          model_turn=(0, -90, 0))
    joint = wagons.child("Coupling Point", tag="Joint", position=(-WAGONS_HALF - 0.3, 1.6, 0))
    joint.component("BoxCollider", isTrigger=True, size=(0.5, 1.5, 2))
    return wagons


def tower_crane(parent):
    """The tower crane of missions 3 and 7 at the depot (mission 7's set-up moves it to the
    terrace), turned upright by (-90, 0, -90) as the set-up places it. Each part is drawn by its
    model and collides as a box; the parts that move are children at their pivots."""
    crane = parent.child("Tower Crane", position=where("Depot Crane").position, rotation=(-90, 0, -90),
                         active=False)
    crane.component("Rigidbody", mass=8000, isKinematic=True)
    # Its frame is the world's when the crane stands as placed: y up, the jib along +z at rest.
    upright = crane.child("Upright", rotation=(0, 90, 90))
    _drawn(upright, "Base", (0, 0, 0), "crane/base", STEEL).component("BoxCollider", center=(0, 0.5, 0),
                                                                          size=(5, 1, 5))
    mast_height = SLEW_HEIGHT - 1
    _drawn(upright, "Mast", (0, 1, 0), "crane/mast", YELLOW).component(
        "BoxCollider", center=(0, mast_height / 2, 0), size=(1.8, mast_height, 1.8))
    # The jib pivot: the swing turns it about its own x axis, so that axis points up; the jib
    # under it is turned back to y up and slews about y.
    slewing = upright.child("Slewing Unit", position=(0, SLEW_HEIGHT, 0), rotation=(0, 0, 90))
    jib = _drawn(slewing, "Jib", (0, 0, 0), "crane/jib", YELLOW, rotation=(0, 0, -90))
    jib.component("BoxCollider", center=(0, 0.7, JIB_LENGTH / 2 - 0.5), size=(1.3, 1.5, JIB_LENGTH + 1))
    _drawn(jib, "Counterweight", (0, 1.2, -COUNTER_JIB + 2), "crane/counterweight", STEEL).component(
        "BoxCollider", center=(0, -1, 0), size=(2.4, 2, 1.4))
    # The trolley on the jib's chords at the reach every load stands at; the rope hangs from its
    # sheave below it.
    trolley = _drawn(jib, "Trolley", (0, 0, CRANE_REACH), "crane/trolley", DARK)
    trolley.child("Sheave", position=(0, -TROLLEY_DROP, 0))
    hook = upright.child("Hook", position=(0, SLEW_HEIGHT - TROLLEY_DROP - 3, CRANE_REACH))
    hook.component("Rigidbody", mass=400, drag=0.6, angularDrag=4, centerOfMass=(0, 0, 0))
    _drawn(hook, "Hook Block", (0, 0.5, 0), "crane/hook", DARK)   # its top where the rope meets it
    hook.component("BoxCollider", size=(0.8, 0.8, 0.8))
    # The volume that meets loads and drop places: the hook and the tanker hanging under it.
    trigger = hook.child("Hook Trigger")
    trigger.component("BoxCollider", isTrigger=True, center=(0, -1.7, 0), size=(3, 4.2, 3))
    hanging = hook.child("Hanging Tanker", position=(0, -HANGING_DEPTH, 0), active=False)
    _part(hanging, "Tank", (0, -1.15, 0), (7, 2.4, 2.4), TANKER, collider=False, model="truck/tank",
          model_turn=(0, 90, 0))
    hanging.component("BoxCollider", size=(7, 2.4, 2.4))
    cable = upright.child("Crane Cable")
    cable.component("MeshRenderer", primitive="box", color=DARK)
    return crane


# ---- the missions ----

def _path(parent, name, xs, z):
    o = parent.child(name)
    o.component("WaypointPath", points=[(x, RAIL, z) for x in xs])
    return o


def _marker(parent, name, tag, position, size, colour):
    """A track marker the train's probe rays meet: a trigger with a post beside the track."""
    m = parent.child(name, tag=tag, position=position)
    # From under the rail top (where the train's own origin runs) to above its probes.
    m.component("BoxCollider", isTrigger=True, center=(0, 1, 0), size=(size[0], 4, size[2]))
    post = m.child("Post", position=(0, 2, 2.4), scale=(0.3, 4, 0.3))
    post.component("MeshRenderer", primitive="box", color=colour)
    return m


def _buffer_stop(parent, name, position):
    """An obstacle at the end of a line (tag "Collect"): its crash sound, and smoke as its first child."""
    stop = _marker(parent, name, "Collect", position, (1.5, 3, 4), RED)
    smoke = stop.child("Crash Smoke", position=(0, 2, 0))
    smoke.component("ParticleSystem", playOnAwake=False, loop=False, duration=3, emissionRate=40,
                    startLifetime=2, startSpeed=3, startSize=1.5, startColor=rgb(0.3, 0.3, 0.3, 0.8))
    stop.children.insert(0, stop.children.pop())  # the crash plays the first child's effect
    stop.component("AudioSource", clip="explosion", playOnAwake=False)
    return stop


def _prop(parent, name, position, size, colour, *, active=True):
    o = parent.child(name, position=position, scale=size, active=active)
    o.component("MeshRenderer", primitive="box", color=colour)
    return o


def _train_controls(world, loco):
    """Set 0: the throttle slider (each change runs the train's throttle update), the brake and
    brake-release pedals, the reverse pedal and the speed display, on a canvas of their own."""
    canvas = world.scene.object("TrainCanvas", layer=UI_LAYER)
    canvas.component("Canvas", sortOrder=1).component("FitToScreenWidth")
    controls = canvas.child("TrainControls", layer=UI_LAYER, scale=(0, 0, 0))
    rect(controls, stretch=True)

    # Above the driving canvas's wheel and pedals (which reach y 300 at the lower corners) and
    # clear of the pause button (upper right) and the reset button (upper left).
    from scene2 import word_label  # imported late: scene2 calls this module while it builds

    def control(name, icon, anchor, position, size, colour, word, kind, *, under=False, **fields):
        """A control drawn by its icon with its word in the icon's bottom band. The throttle's plate
        lies `under` its slider, whose track and handle show where it stands."""
        part = controls.child(name, layer=UI_LAYER)
        rect(part, anchor=anchor, position=position, size=size)
        image = ("UiImage", dict(spriteName=icon, color=colour))
        if under:
            part.component(*image)
        part.component(kind, **fields)
        if not under:
            part.component(*image)
        # The throttle's word over its top: the handle slides the whole height of the plate.
        word_label(part, word, size, 20, above=under)
        return part

    right, left = (1, 0), (0, 0)
    control("TrainThrottle", "TrainThrottle", right, (-70, 460), (90, 280), rgb(0.25, 0.70, 0.30, 0.8), "POWER",
            "Slider", under=True, direction="BottomToTop", value=0, onValueChanged=[[loco, "ok"]])
    control("TrainBrakeBtn", "TrainBrake", right, (-200, 390), (110, 110), rgb(0.80, 0.20, 0.18, 0.8), "BRAKE",
            "UiButton").component("checkingtrue")
    control("TrainGoBtn", "TrainRelease", right, (-200, 520), (110, 110), rgb(0.25, 0.55, 0.85, 0.8), "RELEASE",
            "UiButton").component("checkingtrue1")
    control("TrainReverseBtn", "TrainReverse", left, (95, 400), (110, 110), rgb(0.95, 0.62, 0.10, 0.8), "REV",
            "UiButton").component("checkingtrue2")
    speed = controls.child("TrainSpeedText", layer=UI_LAYER)
    rect(speed, anchor=right, position=(-200, 630), size=(200, 50))
    speed.component("UiText", text="0", fontSize=40, alignment="MiddleCenter", color=WHITE, raycastTarget=False)
    return controls, speed


def _crane_controls(world, crane):
    """Set 1: swing left and right, rope down (pay out) and up (reel in), each working while held."""
    from scene2 import machine_button  # imported late: scene2 calls this module while it builds
    crane_set = world.controls[1]
    for name, icon, position, press, release in (
            ("CraneLeftBtn", "TurnLeft", (-7.6, 0.2), "Leftdown", "LeftUp"),
            ("CraneRightBtn", "TurnRight", (-5.9, 0.2), "Rightdown", "RightUp"),
            ("CraneUpBtn", "RopeUp", (7.6, 1.8), "RopeLeftDown", "RopeLeftUP"),
            ("CraneDownBtn", "RopeDown", (7.6, 0.2), "RopeRightDown", "RopeRightUp")):
        b = machine_button(crane_set, name, position, icon, None, bindings=[(crane, release)], depth=1)
        b.components[-1][1]["onPress"] = [[crane, press]]
    return crane_set


def _fuel_gauge(canvas, loco):
    """Missions 1 and 9's filling gauge: shown by the station button, it fills in 10 s and its
    `fuel` opens the completion dialog. It stands on the train's canvas beside set 0, which the
    arrival scales away, so it stays in view while the driving controls are gone."""
    gauge, fill = fill_gauge(canvas, "Fuel Gauge", "Fuel Fill", "FILLING WAGONS", rgb(0.2, 0.8, 0.2))
    gauge.component("fuel", Truck=loco, filling=fill, controls=[gauge], speed=0.1)
    return gauge


def _train(world):
    loco, wagons = world.cars[0], world.cars[1]
    level1, level2 = world.levels[1], world.levels[2]
    station = where("Filling Station").position
    city_start = where("City Line Start").position
    city_station = where("City Rail Station").position

    rails = world.scene.object("Rail Paths")
    start_x = where("Train Start").position[0]
    main_line = _path(rails, "Main Line", [start_x + 48, start_x, station[0] - 70], station[2])
    city_line = _path(rails, "City Line", [city_start[0], city_station[0] + 40], city_start[2])

    # Mission 1 and 9: the filling station, a speed-limit marker before it and a buffer stop after.
    _marker(level1, "Filling Station Marker", "Complete", (station[0] + 0.8, RAIL, station[2]), (1, 3, 4), GREEN)
    _marker(level1, "Speed Limit Marker", "change", (station[0] + 130, RAIL, station[2]), (1, 3, 4),
            rgb(0.95, 0.85, 0.10))
    _buffer_stop(level1, "Buffer Stop", (station[0] - 50, RAIL, station[2]))
    sx, sy, sz = station
    # Mission 2: the city station and the line's end.
    _marker(level2, "City Station Marker", "Complete", (city_station[0], RAIL, city_station[2]), (1, 3, 4), GREEN)
    _buffer_stop(level2, "City Buffer Stop", (city_station[0] + 30, RAIL, city_station[2]))

    # What arrival, a crash and the station button switch (traincontrol's `partic`).
    partic = [
        None,  # the fuel gauge: on the train's canvas, below
        _prop(level1, "Fuel Hose", (sx, sy + 3, sz - 3), (0.3, 0.3, 3), DARK, active=False),
        _prop(level1, "Station Attendant", (sx + 3, sy + 1, sz - 4), (0.6, 1.8, 0.6), rgb(0.9, 0.5, 0.2), active=False),
        _prop(level1, "Filling Light", (sx, sy + 7, sz - 4), (0.6, 0.6, 0.6), GREEN, active=False),
        _prop(level1, "Station Waiting Sign", (sx - 4, sy + 3, sz - 4), (2, 1, 0.2), rgb(0.9, 0.9, 0.2)),
        _prop(level1, "Station Lamp", (sx + 4, sy + 6, sz - 4), (0.5, 0.5, 0.5), rgb(0.9, 0.3, 0.2)),
        _prop(level2, "City Train Stopped", (city_station[0], RAIL + 6, city_station[2] - 6), (2, 1, 0.2),
              GREEN, active=False),
        _prop(level2, "City Station Crowd", (city_station[0] + 4, RAIL + 1, city_station[2] - 5), (3, 1.8, 1),
              rgb(0.5, 0.5, 0.8)),
        _prop(level2, "City Signal", (city_station[0] - 4, RAIL + 5, city_station[2] - 3), (0.4, 1, 0.4), GREEN),
        _prop(level1, "Crash Wreck", (sx - 50, sy + 1, sz), (4, 2, 4), DARK, active=False),
        _prop(level1, "Filling Station Signal", (sx + 10, sy + 5, sz - 3), (0.4, 1, 0.4), RED),
        _prop(level2, "City Line Sign", (city_station[0] - 30, RAIL + 3, city_station[2] - 3), (2, 1, 0.2), WHITE),
    ]
    notice = sprite(world.hud, "SpeedLimitNotice", (0, 2.6), (5, 0.8), RED, 2, scale=(0, 0, 0))
    text(notice, "Caption", (0, 0), "SPEED LIMIT 15 - SLOW DOWN", 3, font_size=30)
    partic.append(notice)

    controls, speed_text = _train_controls(world, loco)
    world.controls[0] = controls
    partic[0] = _fuel_gauge(controls.parent, loco)
    station_button = button(world.hud, "StationBtn", (0, -2.2), "FILL UP", 2, bindings=[(loco, "Animationbtn")],
                            size=(3.4, 1), colour=GREEN, scale=(0, 0, 0))
    filling = level1.child("Filling Under Way", active=False)
    filling.component("AudioSource", clip="coin", playOnAwake=True)

    loco.component("AudioSource", clip="engine", loop=True, playOnAwake=False)
    loco.component("PathMover", enabled=False, path=main_line, speed=0, loop="once", startWaypoint=0,
                   moveOnStart=True)
    loco.component("traincontrol", slider=controls.children[0], train=loco.children[0],
                   train2=loco.children[1], particles=wagons, paths=[main_line, city_line], partic=partic,
                   controls=[controls, station_button, filling], speed=0, sp=speed_text)
    loco.component("trainenter")
    horn = loco.child("Horn", position=(-LOCO_HALF, 4, 0))
    horn.component("AudioSource", clip="horn", playOnAwake=False).component("trainsound")
    camera = loco.child("Train Camera", position=(14, 9, -22), rotation=(16, -35, 0))
    camera.component("Camera", depth=1, fieldOfView=60, farClip=2000)


def _drive_stage(world, level7, truck):
    """Mission 7's drive, on the loaded truck: its GameWin takes "Point7" at the fuel station (stop
    5: the 4 s cut-scene with the pump hose, `anima` 0) and then "Point71" at the parking (stop 6,
    shown only when the cut-scene ends, so it cannot be taken first). The last drop shows stop 5
    and the truck's arrow; a route ring at the fuel station moves the arrow on to "Point71"."""
    fuel_stop, point7 = road._later_stop(level7, "Stop Terrace Fuel Station", "Terrace Fuel Station", "Point7")
    return_stop, point71 = road._later_stop(level7, "Stop Terrace Parking", "Terrace Parking", "Point71")
    pointer = truck.child("Drive Arrow", position=(0, 6, 0), active=False)
    road._arrow_shape(pointer, "Drive Arrow Shape")  # "Arrow" is the name mission 9 and 10's guidance seeks
    pointer.component("arrrows", arrows=[point7, point71], indicat=[pointer])
    road._ring(level7, "Ring Terrace Fuel Station", "Terrace Fuel Station", None)
    pump_hose = road._truck_part(truck, "Pump Hose", (1.6, 1.6, -1), (0.3, 0.3, 4), DARK, active=False)
    stops = [None] * 5 + [fuel_stop, return_stop]
    truck.component("GameWin", fadeImg=world.fade, controls=[
        world.vehicle_canvas, None, None, None, truck, None, world.controls[4]],
        map=world.minimap, carcamer=world.vehicle_camera, stops=stops, anima=[pump_hose])
    return fuel_stop, point7, pointer, return_stop


def _crane_camera(group, name, foot):
    """The crane's view from the south, far enough out to hold the whole crane, its jib 40 m up, and
    the hook and its load down at the ground: every load and drop place of 3 and 7 lies north of
    the mast."""
    x, y, z = foot
    ex, ez = _on_circle(foot, 200, 72)
    eye = (round(ex, 3), y + 32, round(ez, 3))
    target = (x + 2, y + 21, z + 8)
    dx, dy, dz = (t - e for t, e in zip(target, eye))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    yaw = math.degrees(math.atan2(dx, dz))
    cam = group.child(name, position=eye, rotation=(round(pitch, 3), round(yaw, 3), 0))
    cam.component("Camera", depth=1, fieldOfView=60, farClip=2000)
    return cam


def _crane(world):
    crane = world.cars[4]
    upright = crane.children[0]
    slewing = next(c for c in upright.children if c.name == "Slewing Unit")
    jib = next(c for c in slewing.children if c.name == "Jib")
    trolley = next(c for c in jib.children if c.name == "Trolley")
    sheave = trolley.children[0]
    hook = next(c for c in upright.children if c.name == "Hook")
    hanging = next(c for c in hook.children if c.name == "Hanging Tanker")
    cable = next(c for c in upright.children if c.name == "Crane Cable")
    logic = crane.child("Logic")
    logic.component("Rope", anchor=sheave, end=hook, endOffset=(0, 0.5, 0), links=30, length=ROPE_SHORTEST,
                    extensibleLength=ROPE_EXTENSIBLE, linkMass=4, linkRadius=0.06, linkDamping=0.2, cable=cable)
    logic.component("RopeCoil", rope=logic, extensionSpeed=ROPE_SPEED)
    crane.component("towercontrols", obj=[slewing])
    _crane_controls(world, crane)

    # Mission 3: the tanker waits on the depot yard; the trailer stands in its bay on the circle.
    depot = where("Depot Crane").position
    level3 = world.levels[3]
    ground = depot[1]   # the plain, level round the crane's pad out past the load and the trailer
    lx, lz = _on_circle(depot, -30)
    waiting = _tank_load(level3, "Waiting Tanker", (lx, ground + 1.2, lz), (7, 2.4, 2.4))
    waiting.tag = "Enter"
    bay = where("Crane Trailer Bay").position
    bay_angle = math.degrees(math.atan2(bay[0] - depot[0], bay[2] - depot[2]))
    tx, tz = _on_circle(depot, bay_angle)
    trailer = _trailer_rig(level3, "Crane Trailer", (tx, ground, tz), bay_angle, 1.3)
    marker = trailer.child("Trailer Drop Marker", active=False)
    _prop(marker, "Ring", (0, 4, 0), (3, 0.1, 3), rgb(0.2, 0.9, 0.3, 0.5))
    drop = _part(marker, "Trailer Drop", (0, 1.35, 0), (4, 0.1, 10), rgb(0.2, 0.9, 0.3, 0.4))
    drop.tag = "Drop"
    placed = _tank_load(trailer, "Placed Tanker", (0, 2.7, 0), (2.4, 2.4, 7), collider=False, active=False)
    arrow = _prop(level3, "Load Arrow", (lx, ground + 8, lz), (0.8, 2, 0.8), GREEN)
    _crane_camera(level3, "Crane Camera", depot)
    pbj = [waiting, hanging, marker, placed, arrow]

    # Mission 7: two lifts on the refinery terrace, then the second truck is the player's.
    terrace_crane = where("Terrace Crane").position
    level7 = world.levels[7]
    top = TERRACE

    def on_terrace(name, degrees, size, **options):
        x, z = _on_circle(terrace_crane, degrees)
        return _tank_load(level7, name, (x, top + size[1] / 2, z), size, **options)

    load1 = on_terrace("Terrace Tanker 1", -40, (7, 2.4, 2.4))
    load1.tag = "Enter"
    x1, z1 = _on_circle(terrace_crane, 20)
    truck1 = _trailer_rig(level7, "Terrace Truck 1", (x1, top, z1), 20, 1.5)
    # The drive goes past the loaded first truck and the crane's foot: a driver steers round them.
    for c in truck1.children:
        if c.name in ("Deck", "Cab"):
            c.component("NavObstacle")
    foot = level7.child("Crane Foot Plinth", position=(terrace_crane[0], top + 0.15, terrace_crane[2]),
                        scale=(7, 0.3, 7))
    foot.component("MeshRenderer", primitive="box", color=STEEL).component("BoxCollider").component("NavObstacle")
    drop_marker1 = truck1.child("Truck 1 Drop Marker", active=False)
    pad1 = _part(drop_marker1, "Truck 1 Drop", (0, 1.55, 0), (4, 0.1, 10), rgb(0.2, 0.9, 0.3, 0.4))
    pad1.tag = "Drop"
    placed1 = _tank_load(truck1, "Truck 1 Tanker", (0, 2.7, 0), (2.4, 2.4, 7), collider=False, active=False)
    stand2 = level7.child("Second Load Stand", active=False)
    x2, z2 = _on_circle(terrace_crane, -70)
    load2 = _tank_load(stand2, "Terrace Tanker 2", (x2, top + 1.2, z2), (7, 2.4, 2.4))
    load2.tag = "Enter1"
    bay = where("Terrace Truck Bay").position
    # The second tanker truck waits without its tank where the loaded one comes on at the last
    # drop, drawn as that one is (its boxes are the ones the lift was tuned with).
    parked = level7.child("Parked Truck 2", position=bay)
    _part(parked, "Deck", (0, 0.75, 0), (3, 1.5, 10), STEEL, drawn=False)
    _part(parked, "Cab", (0, 1.6, 6.5), (2.6, 3.2, 2.5), STEEL, drawn=False)
    _tractor(parked, 0)
    drop_marker2 = level7.child("Truck 2 Drop Marker", position=bay, active=False)
    pad2 = _part(drop_marker2, "Truck 2 Drop", (0, 1.55, 0), (4, 0.1, 10), rgb(0.2, 0.9, 0.3, 0.4))
    pad2.tag = "Drop1"
    import scene2  # the road-vehicle builder of the mission world
    truck2 = scene2.road_vehicle(level7, "Loaded Truck", bay, 0, (2.6, 3.2, 9), rgb(0.9, 0.9, 0.92),
                                 mass=7000, engine=14000, brake=35000, top_speed=90, reverse_speed=18,
                                 model="truck/tractor")
    # Its tank where the tanker truck's stands on its tractor (0, 1.15, -1.3).
    placed2 = _tank_load(truck2, "Truck 2 Tanker", (0, 2.35, -1.3), (2.4, 2.4, 7), collider=False)
    signs = _prop(level7, "Drive Stage Sign", (bay[0] - 8, top + 3, bay[2]), (2, 1, 0.2), GREEN, active=False)
    fuel_stop, point7, pointer, return_stop = _drive_stage(world, level7, truck2)
    cam7 = _crane_camera(level7, "Crane Camera 7", terrace_crane)
    pbj1 = [load1, hanging, drop_marker1, placed1, stand2, load2, drop_marker2, placed2, parked, signs,
            fuel_stop, pointer, world.controls[1], world.controls[2], truck2, cam7]
    hook.component("towercollect", pbj=pbj, pbj1=pbj1)


def place(world):
    _train(world)
    _crane(world)
