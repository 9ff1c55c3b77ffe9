"""The road missions of the tanker truck "Model_Truck": 4 (oil rail, fuel station, factory), 6
(the highway to the mechanic shop), 8 (the terrace to the city warehouse) and 10 (the highway fuel
station, then the dry port to the airport).

One GameWin on the truck holds every stop of these missions (its `stops` 0..9 are the game's
fixed indices: 0-2 mission 4, 4 mission 6, 7 mission 8, 8-9 mission 10). The first stop of each
mission is the minimap marker that the controller switches on at the briefing's OK, so the stop,
its checkpoint volume and its marker appear together; later stops wait switched off inside the
mission's group until the stage before them switches them on. Checkpoints stand at the places of
places.py, at the places' heights, reaching a few metres below and above so that the ground of
today and the map's roads both meet them.

Guidance: the truck carries the pointer "1" with the arrow "Arrow" inside it. Missions 6, 8 and 10
turn them with an ArrowHandler in their group (its table aims at "Level6", "Level8" and
"Collider17": the groups of 6 and 8 stand at their goal, and each stop of 10 carries a
"Collider17"); mission 4, whose table target is its group, is guided by route rings instead: a
ring at each checkpoint moves the `arrrows` pointer on to the next stop.

See content/missions/README.md for what the player does in each.
"""

from interface import RED, UI_LAYER, button, fill_gauge, sprite, text
from places import place as named
from scenebuild import rgb

# Trigger volumes: wide enough for a truck driven at them, and from below the place's ground to
# well above it.
GOAL_SIZE = (16, 10, 16)
GOAL_LIFT = 1  # the volume's centre above the place's height

# Depth of the truck's buttons among the interface: with the other control sets' buttons.
HUD_DEPTH_BUTTON = 1

GOLD = rgb(1, 0.8, 0.1)
ORANGE = rgb(1, 0.45, 0.05)


def _at(name, dx=0, dy=0, dz=0):
    p = named(name).position
    return (p[0] + dx, p[1] + dy, p[2] + dz)


def _local(parent_at, world_at):
    return tuple(w - p for w, p in zip(world_at, parent_at))


def _volume(parent, name, tag, at=(0, GOAL_LIFT, 0), size=GOAL_SIZE):
    o = parent.child(name, tag=tag, position=at)
    o.component("BoxCollider", isTrigger=True, size=size)
    return o


def _marker(o, colour=GOLD):
    """What the player sees of a stop: a flat disc on the ground and a post."""
    disc = o.child("Disc", position=(0, 0.05, 0), scale=(12, 0.1, 12))
    disc.component("MeshRenderer", primitive="cylinder", color=rgb(colour[0], colour[1], colour[2], 0.5))
    post = o.child("Post", position=(0, 4, 0), scale=(0.6, 8, 0.6))
    post.component("MeshRenderer", primitive="box", color=colour)


def _stop(obj, checkpoint, extra=()):
    """Makes `obj` a stop: its marker, the checkpoint volume and further goal objects by name.
    Returns the stop and its checkpoint volume."""
    _marker(obj)
    volume = _volume(obj, checkpoint, "MissionCollider")
    for name in extra:
        obj.child(name, position=(0, 2, 0))
    return obj, volume


def _later_stop(group, name, place, checkpoint, extra=()):
    """A stop switched on by the stage before it, with its own minimap icon. Its group stands at
    the origin, so the place's position is the stop's own."""
    assert not group.position or not any(group.position), f"{group.name} is moved: place its stops locally"
    stop = group.child(name, position=_at(place), active=False)
    stop.component("MinimapIcon", color=GOLD, size=2, iconName="marker")
    return _stop(stop, checkpoint, extra)


def _first_stop(marker, name, place, checkpoint, extra=()):
    """The mission's minimap marker becomes its first stop, at its place."""
    marker.name = name
    marker.position = list(_at(place))
    return _stop(marker, checkpoint, extra)


def _move_destination(group, to):
    """The group's navigation target ("Destination", with its disc) onto the goal `to`: a stop shown
    only in its stage, or the group itself where it stands at its goal."""
    destination = next(c for c in group.children if c.name == "Destination")
    destination.position = [0, 0, 0]
    if to is not group:
        group.children.remove(destination)
        destination.parent = None
        to.add(destination)


def _arrow_shape(pointer, name="Arrow"):
    """The guidance arrow inside `pointer`, flat, pointing along its +z."""
    arrow = pointer.child(name)
    arrow.child("Shaft", position=(0, 0, 0), scale=(0.6, 0.3, 2.6)).component(
        "MeshRenderer", primitive="box", color=ORANGE)
    for side, yaw in (("Head Left", -40), ("Head Right", 40)):
        arrow.child(side, position=(0.45 if yaw < 0 else -0.45, 0, 1.1), rotation=(0, yaw, 0),
                    scale=(0.5, 0.3, 1.6)).component("MeshRenderer", primitive="box", color=ORANGE)
    return arrow


def _truck_part(truck, name, position, size, colour, *, active=True):
    o = truck.child(name, position=position, scale=size, active=active)
    o.component("MeshRenderer", primitive="box", color=colour)
    return o


def _ring(group, name, place, sound):
    """A route ring over a checkpoint: counts once and moves the route arrow on."""
    ring = _volume(group, name, "point", at=_at(place, dy=GOAL_LIFT), size=(18, 12, 18))
    ring.component("rings_collect", arrows=[], sound=sound)
    return ring


def _arrow_handler(group, name, pointer):
    group.child(name).component("ArrowHandler", arrow=pointer)


def _road_hazards(group, origin):
    """Off the south side of the highway: ground that is no road ("road"), a fire zone and a jump
    pad, clear of the straight run along the highway and of the stops north of it."""
    highway = named("Highway Start").position
    south = highway[2] - 16
    off_road = _volume(group, "Verge", "road", at=_local(origin, (60, highway[1] + GOAL_LIFT, south - 6)),
                       size=(600, 10, 8))
    off_road.child("Look", position=(0, -GOAL_LIFT - highway[1] + 0.03, 0), scale=(600, 0.05, 8)).component(
        "MeshRenderer", primitive="box", color=rgb(0.45, 0.35, 0.2))
    fire = _volume(group, "Fire Zone", "fire", at=_local(origin, (150, highway[1] + GOAL_LIFT, south + 4)),
                   size=(10, 10, 6))
    # A player sees the verge, the flames and the ramp and keeps clear: so do planned routes.
    for hazard in (off_road, fire):
        hazard.component("NavObstacle")
    fire.child("Flames", position=(0, -GOAL_LIFT + 1, 0), scale=(10, 2, 6)).component(
        "MeshRenderer", primitive="box", color=rgb(1, 0.3, 0.05, 0.6))
    jump = _volume(group, "Jump Pad", "jump", at=_local(origin, (-100, highway[1] + GOAL_LIFT, south + 4)),
                   size=(8, 10, 6))
    jump.child("Ramp", position=(0, -GOAL_LIFT + 0.3, 0), scale=(8, 0.6, 6)).component(
        "MeshRenderer", primitive="box", color=rgb(0.9, 0.9, 0.1))
    jump.component("NavObstacle")
    return off_road


def place(world):
    truck = world.cars[5]
    assert truck.name == "Model_Truck"
    levels = world.levels
    set2 = world.controls[2]
    canvas = world.vehicle_canvas
    timer_text = next(c for c in world.hud.children if c.name == "TimerText")

    # ---- on the truck: the pointer, the cut-scene pieces, the sounds ----
    # A flat arrow over the cab: the follow camera sees it from behind and above.
    pointer = truck.child("1", position=(0, 6, 0))
    _arrow_shape(pointer)
    # The cut-scenes show the truck at work: a hose to the pump, an unloading hose, the trailer's
    # valve, the airport's fuel line. They sit on the truck, so they show wherever it stops.
    anima = [
        _truck_part(truck, "Pump Hose", (1.6, 1.6, -1), (0.3, 0.3, 4), rgb(0.1, 0.1, 0.1), active=False),
        _truck_part(truck, "Unload Hose", (-1.6, 1.6, -2), (0.3, 0.3, 4), rgb(0.2, 0.2, 0.6), active=False),
        _truck_part(truck, "Trailer Valve", (1.6, 1.2, -3), (0.4, 0.6, 0.4), RED, active=False),
        _truck_part(truck, "Airport Fuel Line", (-1.6, 1.6, 0), (0.3, 0.3, 5), rgb(0.7, 0.7, 0.1), active=False),
    ]
    fire_effect = _truck_part(truck, "Fire", (0, 3.5, 0), (2.4, 1.5, 6), rgb(1, 0.35, 0.05, 0.7), active=False)
    sounds = truck.child("Sounds")
    ring_sound = sounds.child("Ring Sound")
    ring_sound.component("AudioSource", clip="coin", playOnAwake=False)
    pickup_sound = sounds.child("Pickup Sound")
    pickup_sound.component("AudioSource", clip="click", playOnAwake=False)

    # ---- control set 2: the truck's hand-over button and health bar ----
    fill_button = button(set2, "FillBtn", (0, -1.4), "FILL TANK", HUD_DEPTH_BUTTON, bindings=[(truck, "AnimationBtn")],
                         size=(3.2, 0.9), scale=(0, 0, 0))
    fill_button.component("KeyShortcut", key="f")
    health_frame = sprite(set2, "HealthBar", (0, -4.6), (2.6, 0.36), rgb(0.1, 0.1, 0.1), HUD_DEPTH_BUTTON)
    health_fill = sprite(health_frame, "HealthFill", (0, 0), (2.5, 0.26), rgb(0.25, 0.8, 0.3), HUD_DEPTH_BUTTON + 1,
                         sprite_name="white")
    text(health_frame, "Caption", (0, 0), "TRUCK", HUD_DEPTH_BUTTON + 2, font_size=16)

    # The fuel gauge of mission 4, on a canvas of its own (the driving canvas is hidden at stops).
    fuel_canvas = world.scene.object("FuelCanvas", layer=UI_LAYER)
    fuel_canvas.component("Canvas", sortOrder=1).component("FitToScreenWidth")
    gauge_holder, gauge = fill_gauge(fuel_canvas, "FuelGauge", "FuelFill", "FILLING TANKER", rgb(0.95, 0.7, 0.1))

    # ---- mission 4: oil rail -> south fuel station -> factory ----
    group4 = levels[4]
    stop0, point4 = _first_stop(world.mapicon[0], "Stop Oil Rail", "Oil Rail", "Point4")
    stop1, point41 = _later_stop(group4, "Stop Fuel Station", "South Fuel Station", "Point41")
    stop2, point42 = _later_stop(group4, "Stop Factory", "Factory", "Point42")
    # The distance label of the mission follows its last goal, shown with it.
    _move_destination(group4, stop2)
    hose = group4.child("Oil Rail Hose", position=_at("Oil Rail", dx=4, dy=3), scale=(0.4, 0.4, 6), active=False)
    hose.component("MeshRenderer", primitive="box", color=rgb(0.1, 0.1, 0.1))
    oil_flow = group4.child("Oil Flow", position=_at("Oil Rail", dx=4, dy=5), scale=(0.8, 3, 0.8), active=False)
    oil_flow.component("MeshRenderer", primitive="cylinder", color=rgb(0.1, 0.08, 0.05))
    gauge_holder.component("fuel", Truck=truck, filling=gauge, controls=[
        gauge_holder, hose, stop1, world.minimap, canvas, oil_flow, truck, world.controls[4]])
    # West of the straight road from the Dry Port to the Oil Rail, ground that is no road.
    dry_port = named("Dry Port").position
    verge4 = _volume(group4, "Verge", "road", at=(dry_port[0] - 14, dry_port[1] + GOAL_LIFT, 15), size=(6, 10, 90))
    verge4.component("NavObstacle")
    verge4.child("Look", position=(0, -GOAL_LIFT - dry_port[1] + 0.03, 0), scale=(6, 0.05, 90)).component(
        "MeshRenderer", primitive="box", color=rgb(0.45, 0.35, 0.2))
    _ring(group4, "Ring Oil Rail", "Oil Rail", ring_sound)
    _ring(group4, "Ring Fuel Station", "South Fuel Station", ring_sound)
    group4.child("Route Arrow").component("arrrows", arrows=[point4, point41, point42], indicat=[pointer])

    # ---- mission 6: the highway to the mechanic shop ----
    group6 = levels[6]
    group6.position = list(_at("Mechanic Shop"))
    stop4, _ = _first_stop(world.mapicon[2], "Stop Mechanic Shop", "Mechanic Shop", "Point6")
    _arrow_handler(group6, "Guidance", pointer)
    _move_destination(group6, group6)
    origin6 = tuple(group6.position)
    _road_hazards(group6, origin6)
    highway = named("Highway Start").position
    boost = _volume(group6, "Boost Pad", "force", at=_local(origin6, (-200, highway[1] + GOAL_LIFT, highway[2])),
                    size=(6, 10, 6))
    boost.child("Look", position=(0, -GOAL_LIFT + 0.05, 0), scale=(6, 0.1, 6)).component(
        "MeshRenderer", primitive="box", color=rgb(0.2, 0.5, 1))
    pickups = []
    for n, x in enumerate((-150, 0, 150), 1):
        pickup = _volume(group6, f"t{n}", "timer1", at=_local(origin6, (x, highway[1] + GOAL_LIFT, highway[2])),
                         size=(4, 10, 4))
        look = pickup.child("Clock", position=(0, 0.5, 0))
        look.child("Face", scale=(1.5, 1.5, 0.3)).component("MeshRenderer", primitive="cylinder", color=rgb(0.3, 0.9, 1))
        look.component("moneybox")
        pickups.append(pickup)
    jump_line = group6.child("Barrier", position=_local(origin6, (-60, -9.26, highway[2] - 10)), scale=(6, 15, 0.5))
    jump_line.component("MeshRenderer", primitive="box", color=RED)

    # ---- mission 8: the terrace to the city warehouse ----
    group8 = levels[8]
    group8.position = list(_at("Warehouse"))
    stop7, _ = _first_stop(world.mapicon[3], "Stop Warehouse", "Warehouse", "Point8")
    _arrow_handler(group8, "Guidance", pointer)
    _move_destination(group8, group8)

    # ---- mission 10: the highway fuel station, then the dry port to the airport ----
    group10 = levels[10]
    stop8, _ = _first_stop(world.mapicon[4], "Stop Highway Fuel Station", "Highway Fuel Station", "Point10",
                        extra=["Collider17"])
    stop9, _ = _later_stop(group10, "Stop Airport", "Airport", "Point101", extra=["Collider17"])
    _arrow_handler(group10, "Guidance", pointer)
    _move_destination(group10, stop9)
    _road_hazards(group10, (0, 0, 0))
    line2 = group10.child("Gate", position=(-100, 2.03, highway[2] - 12), scale=(6, 4, 0.5))
    line2.component("MeshRenderer", primitive="box", color=RED)

    stops = [stop0, stop1, stop2, None, stop4, None, None, stop7, stop8, stop9]
    truck.component("GameWin", fadeImg=world.fade, controls=[
        canvas, hose, fill_button, gauge_holder, truck, oil_flow, world.controls[4]],
        map=world.minimap, carcamer=world.vehicle_camera, stops=stops, anima=anima)
    hazard_controls = [canvas, set2, fill_button, pointer]
    truck.component("gameover", controls=hazard_controls, timer=timer_text)
    truck.component("gameoverTrigger")
    truck.component("damager", bar=health_fill, bar1=health_frame, fire=fire_effect, line=None,
                    line1=jump_line, line2=line2, controls=hazard_controls)
    truck.component("fires", fir=[fire_effect, fire_effect], controls=hazard_controls, timer=timer_text)
    truck.component("force")
    truck.component("timerincrease", timers=pickups, sound=pickup_sound)
