"""Scene 2: the mission world.

Everything the mission flow looks up lives here, with simple placeholder models until the
missions' own content arrives:

- "GamePlay": the mission controller (GameController) and the vessel hand-over (controlshide),
  with the arrays the per-level tables index: `controls` (on-screen control sets 0..4), `cars`
  (vehicles 0..6), `things` (props 0..5), `mapicon` (minimap markers 0..4).
- The interface of the 2D toolkit under "Interface", seen by "SpriteCamera" (72 reference pixels
  to a unit, so the 1280x720 screen spans x -8.9..8.9 and y -5..5): the timer, the pause button,
  the briefing panel, the control sets and the five dialogs. The dialogs wait off-screen (the pause
  and failure dialogs at local x 24, clear of the widest window, the completion dialogs at local y 12) and are tweened to 0.
- "Level1" ... "Level17": each mission's own objects. They must be active as loaded: the
  controller finds them by name on its first frame and then switches them all off.
- Cameras: "VehicleMainCamera", "CameraLevel1" ... "CameraLevel7"
  (completion cut-scenes), "M_Camera", two extra cameras and the minimap view.
- `cars`: the locomotive and its two wagon sets (kinematic: code carries the train), the trailer
  truck, the tower crane (fixed), the tanker truck "Model_Truck" and the forklift. The three road
  vehicles drive on ray-cast wheels (VehicleController). The ground under every place the missions
  put a vehicle is at that place's height (rail beds, truck pads, the refinery terrace).
- "VehicleCanvas": the road vehicles' steering wheel, pedals, left/right and handbrake buttons,
  feeding the player's vehicle; "VehicleMainCamera" follows that vehicle.
- "Ice cream Cycle With Baby" and "Milk Animation": the cut-scene animations.

Run build_all.py after editing; the scene linter (test_scene) checks the names and arrays.
"""

import math

from types import SimpleNamespace

import missions
from missions import crane_train
import world_geometry
import world_map
from interface import (BUTTON, COVER_HEIGHT, COVER_WIDTH, GREEN, RED, UI_LAYER, WHITE, background_music, button, rect, sprite,
                       sprite_camera, sun, text)
from places import PLAIN as PLAIN_Y, RAIL, place
from scenebuild import Scene, rgb

DARK = rgb(0.12, 0.12, 0.14)
PANEL = rgb(0.10, 0.16, 0.28)

# Depths of the interface: the world's controls, then the briefing, then dialogs over everything.
HUD_DEPTH, STORY_DEPTH, DIALOG_DEPTH, FADE_DEPTH = 0, 20, 40, 60

# The layer of the drawn land (the ground's tiles and the sea): it never moves, so the minimap draws
# it once into its map instead of in every frame.
LAND_LAYER = 8



# ---- interface helpers ----

def dialog(parent, name, away, title, gameplay, buttons):
    """A dialog panel waiting off-screen at `away` (local x, y), its buttons bound on "GamePlay"."""
    panel = sprite(parent, name, away, (8, 6), PANEL, DIALOG_DEPTH)
    text(panel, "Title", (0, 2.1), title, DIALOG_DEPTH + 1, font_size=44)
    for i, (button_name, caption, operation) in enumerate(buttons):
        button(panel, button_name, (0, 0.7 - 1.1 * i), caption, DIALOG_DEPTH + 1,
               bindings=[(gameplay, operation)])
    return panel


def control_set(parent, name, buttons):
    """An on-screen control set: hidden (scale 0) until the mission's countdown shows it. Each button
    is (name, icon, word, position)."""
    group = parent.child(name, layer=UI_LAYER, scale=(0, 0, 0))
    for button_name, icon, word, position in buttons:
        machine_button(group, button_name, position, icon, word)
    return group


def word_label(part, word, size, font_size, *, above=False):
    """A canvas control's word in the band at the bottom of its icon (the icons keep their glyphs
    above it), or just `above` the control, clear of a handle that slides to its top: a quarter of
    the control's height, at most 60 reference pixels."""
    band = min(size[1] * 0.25, 60)
    label = part.child("Label", layer=UI_LAYER)
    if above:
        band = min(band, 32)
        rect(label, anchor=(0.5, 1), pivot=(0.5, 0), position=(0, 4), size=(size[0] - 8, band))
    else:
        rect(label, anchor=(0.5, 0), pivot=(0.5, 0), position=(0, size[1] * 0.04), size=(size[0] - 8, band))
    label.component("UiText", text=word, fontSize=font_size, alignment="MiddleCenter", color=WHITE, raycastTarget=False)
    return label


def machine_button(parent, name, position, icon, word, bindings=(), *, depth=None, colour=rgb(1, 1, 1, 0.6)):
    """A machine's on-screen button (1.4 units square): a plate drawn by its icon
    (content/sprites/<icon>.png) and, when given, a word under the icon's glyph. Bound on release;
    the caller adds what a press does."""
    b = button(parent, name, position, word or "", HUD_DEPTH + 1 if depth is None else depth, bindings=bindings,
               size=(1.4, 1.4), colour=colour, font_size=20, caption_colour=rgb(0.16, 0.17, 0.19), sprite_name=icon)
    caption = b.children[-1]
    caption.position = [0, -0.5, 0]
    return b


# ---- world helpers ----

def box(parent, name, position, size, colour, *, collider=True, **options):
    o = parent.child(name, position=position, scale=size, **options)
    o.component("MeshRenderer", primitive="box", color=colour)
    if collider:
        o.component("BoxCollider", size=(1, 1, 1))
    return o


def vehicle(parent, name, size, colour, *, position=None, kinematic=False, mass=1500, active=False, model=None,
            heading=0):
    """A vehicle that code carries (the train, the flatbed): its body on four wheels, with a rigid
    body, its origin where the wheels meet the ground. `model` draws the body (turned by `heading`
    about y, the model's own wheels included); without one it is a box on cylinders. Inactive
    unless asked: the mission's set-up switches on the vehicles it uses."""
    width, height, length = size
    car = parent.child(name, position=position, active=active)
    car.component("Rigidbody", mass=mass, isKinematic=kinematic)
    car.component("BoxCollider", center=(0, 0.5 + height / 2, 0), size=size)
    if model:
        car.child("Body", rotation=(0, heading, 0)).component("MeshRenderer", meshName=model)
    else:
        body = car.child("Body", position=(0, 0.5 + height / 2, 0), scale=size)
        body.component("MeshRenderer", primitive="box", color=colour)
    for wheel_name, x, z in (("WheelFL", -1, 1), ("WheelFR", 1, 1), ("WheelRL", -1, -1), ("WheelRR", 1, -1)):
        wheel = car.child(wheel_name, position=(x * width / 2, 0.5, z * (length / 2 - 1)),
                          rotation=(0, 0, 90), scale=(1, 0.2, 1))
        if not model:
            wheel.component("MeshRenderer", primitive="cylinder", color=DARK)
    return car


def road_vehicle(parent, name, position, heading, size, colour, *, mass, engine, brake, top_speed,
                 reverse_speed, steer=30, radius=0.5, active=False, tag=None, model=None, parts=()):
    """A vehicle the player drives: a rigid body on four ray-cast wheels, the front pair steering and
    the rear pair driving. Its origin is where the tyres meet the road. The collider is the body
    only, above the axles and narrower than the track, so nothing but the wheel rays touches the
    road. Forces scale with the mass (about 2 m/s² of pull and 5 m/s² of braking); the centre of
    mass sits low, as a loaded chassis's does. `model` draws the body (origin on the ground) and
    `parts` adds named children drawn by their own models: (name, model, position). The wheels are
    the shared wheel model, turned and steered by the controller. Inactive until the mission's
    set-up switches it on."""
    width, height, length = size
    floor = radius + 0.15  # the body's underside
    body_size = (width - 0.5, height, length)
    car = parent.child(name, position=position, rotation=(0, heading, 0), active=active, tag=tag)
    car.component("Rigidbody", mass=mass, isKinematic=False, centerOfMass=(0, floor + 0.4, 0))
    car.component("BoxCollider", center=(0, floor + height / 2, 0), size=body_size)
    if model:
        car.child("Body").component("MeshRenderer", meshName=model)
        car.child("Windscreen", position=(0, floor + height * 0.75, length / 2))
    else:
        body = car.child("Body", position=(0, floor + height / 2, 0), scale=body_size)
        body.component("MeshRenderer", primitive="box", color=colour)
        # The cab's windscreen shows which way is forward.
        glass = car.child("Windscreen", position=(0, floor + height * 0.75, length / 2 + 0.01),
                          scale=(width - 0.8, height * 0.35, 0.02))
        glass.component("MeshRenderer", primitive="box", color=rgb(0.55, 0.75, 0.90))
    for part_name, part_model, at in parts:
        car.child(part_name, position=at).component("MeshRenderer", meshName=part_model)
    axle = length / 2 - radius - 0.5
    wheels = []
    for wheel_name, x, z in (("WheelFL", -1, 1), ("WheelFR", 1, 1), ("WheelRL", -1, -1), ("WheelRR", 1, -1)):
        if model:
            # the wheel model: radius 0.5, its axle along x
            wheel = car.child(wheel_name, position=(x * (width / 2 - 0.25), radius, z * axle),
                              scale=(radius / 0.5, radius / 0.5, radius / 0.5))
            wheel.component("MeshRenderer", meshName="wheel")
        else:
            wheel = car.child(wheel_name, position=(x * (width / 2 - 0.1), radius, z * axle),
                              rotation=(0, 0, 90), scale=(2 * radius, 0.15, 2 * radius))
            wheel.component("MeshRenderer", primitive="cylinder", color=DARK)
        wheels.append({"wheel": wheel, "radius": radius, "front": z > 0, "drive": z < 0})
    car.component("VehicleController", wheels=wheels, maxEngineForce=engine, maxBrakeForce=brake,
                  maxSteerAngle=steer, topSpeed=top_speed, topReverseSpeed=reverse_speed)
    return car


def world(scene):
    """The ground and everything that stands on it, from the map (world_map.py): one static
    collider for all of it, and the drawn meshes: a batch of the ground for each tile of the map,
    and one of what lies and stands on it for each of the finer cells."""
    ground = scene.object("Ground")
    vertices, triangles = world_geometry.collider()
    ground.child("World Collider").component("MeshCollider", vertices=vertices, triangles=triangles)
    tiles = ground.child("Tiles")
    for model in world_geometry.drawn_meshes():
        if model.startswith(("world/tile_", "world/features_")):
            # The land takes the shadows of what moves; it casts none (that would cost another pass
            # over it). The ground is drawn after what lies and stands on it. Their textures come
            # with their models.
            ground_tile = model.startswith("world/tile_")
            tiles.child(model[len("world/"):], layer=LAND_LAYER).component(
                "MeshRenderer", meshName=model, castShadows=False, receiveShadows=True,
                sortingOrder=1 if ground_tile else 0)
    sea = ground.child("Sea", layer=LAND_LAYER)
    sea.component("MeshRenderer", meshName="world/sea", castShadows=False, receiveShadows=False)
    return ground


def map_area():
    """The minimap's map: the land's drawn extent and 150 m around it, as x, z of its south-west
    corner, its width along x and along z."""
    xs, zs = [], []
    for name, mesh in world_geometry.drawn_meshes().items():
        if name != "world/sea":
            xs += [p[0] for p in mesh.positions]
            zs += [p[2] for p in mesh.positions]
    margin = 150
    x0, z0 = math.floor(min(xs)) - margin, math.floor(min(zs)) - margin
    return (x0, z0, math.ceil(max(xs)) + margin - x0, math.ceil(max(zs)) + margin - z0)


TRAFFIC_COLOURS = [rgb(0.85, 0.20, 0.15), rgb(0.15, 0.35, 0.75), rgb(0.92, 0.92, 0.90), rgb(0.20, 0.55, 0.30),
                   rgb(0.95, 0.75, 0.15)]


def traffic(scene):
    """Cars driving the city's loops on their right-hand lane, each an AiDriver on the loop's
    waypoints, starting spread along it; and the centre line of the terrace road as waypoints,
    for whatever drives it on its own. The loops keep off every mission's start place."""
    group = scene.object("Traffic")
    routes = group.child("Waypoints")
    # A car far from everything rides its loop cheaply, but one near the player is a whole vehicle
    # simulated beside the player's: two keep the city alive without doubling that frame.
    cars_per_loop = {"City Loop": 2, "Market Loop": 0}
    n = 0
    for name, points in world_map.road_loops().items():
        holder = routes.child(name)
        waypoints = [holder.child(f"W{i}", position=p) for i, p in enumerate(points)]
        count = cars_per_loop[name]
        for k in range(count):
            i = k * len(points) // count
            ahead = points[(i + 1) % len(points)]
            heading = math.degrees(math.atan2(ahead[0] - points[i][0], ahead[2] - points[i][2]))
            car = road_vehicle(group, f"Traffic Car {n + 1}", points[i], round(heading, 3), (1.8, 1.4, 4.2),
                               TRAFFIC_COLOURS[n % len(TRAFFIC_COLOURS)], mass=1200, engine=2400, brake=6000,
                               top_speed=50, reverse_speed=10, radius=0.33, active=True, tag="TrafficCar",
                               model="car/body")
            car.component("AiDriver", waypoints=waypoints[i + 1:] + waypoints[:i + 1], targetSpeed=30,
                          reachDistance=5, loop=True)
            n += 1
    terrace = routes.child("Terrace Road")
    for i, (x, y, z, _) in enumerate(world_map.road_path(world_map.ROADS_BY_NAME["Terrace Road"], 15.0)):
        terrace.child(f"W{i}", position=(round(x, 3), round(y, 3), round(z, 3)))
    return group


def on_ground(x, z, lift=0.0):
    """(x, y, z) on the land at (x, z), `lift` above it."""
    return (x, world_map.ground_height(x, z) + lift, z)


def at_place(name, lift=0.0):
    x, y, z = place(name).position
    return (x, y + lift, z)


def camera(scene, name, position, rotation, *, active=True, tag=None, depth=1, **fields):
    o = scene.object(name, position=position, rotation=rotation, active=active, tag=tag)
    o.component("Camera", depth=depth, **fields)
    return o


def build():
    scene = Scene(2, "mission world")

    # ---- the world ----
    sun(scene)
    ground = world(scene)
    # A kilometre: beyond it the haze has swallowed the land.
    vehicle_camera = camera(scene, "VehicleMainCamera", (0, 8, -15), (20, 0, 0), tag="MainCamera", depth=0,
                            fieldOfView=60, farClip=1000)
    # No target: it follows whichever vehicle the player drives.
    vehicle_camera.component("VehicleCamera", distance=12, height=5, damping=4, rotationDamping=2.5,
                             lookAtOffset=(0, 1.5, 0))
    vehicle_camera.component("AudioListener").component("CamsHandler")
    camera(scene, "M_Camera", (0, 2, -6), (10, 0, 0), depth=0, enabled=False)
    cut_scene_spots = [(390, 6, 20), (-700, 6, 10), (120, 20, 300), (90, 8, 90), (-40, 10, 200),
                       (-290, 8, 410), (780, 90, 800)]
    for n, spot in enumerate(cut_scene_spots, 1):
        camera(scene, f"CameraLevel{n}", spot, (15, 0, 0), depth=1).component("CamsHandler")

    # Each vehicle waits where the first mission that uses it wants it (those that a mission
    # places elsewhere are put there by its set-up). The train is carried along its track by code.
    vehicles = scene.object("Vehicles")
    cars = [
        crane_train.locomotive(vehicles),
        crane_train.tanker_wagons(vehicles),
        vehicle(vehicles, "City Wagons", (14, 3, 3), rgb(0.70, 0.70, 0.72), position=(-730.5, RAIL, 32.425),
                kinematic=True, mass=15000, model="train/wagon", heading=90),
        road_vehicle(vehicles, "Trailer Truck", at_place("Crane Trailer Bay"), place("Crane Trailer Bay").heading,
                     (2.6, 3, 10), rgb(0.80, 0.25, 0.20),
                     mass=6000, engine=12000, brake=30000, top_speed=80, reverse_speed=15, model="truck/tractor"),
        crane_train.tower_crane(vehicles),
        road_vehicle(vehicles, "Model_Truck", (69.75, 1.6, 75.4), 180, (2.6, 3.2, 9), rgb(0.90, 0.90, 0.92),
                     mass=7000, engine=14000, brake=35000, top_speed=90, reverse_speed=18, model="truck/tractor",
                     parts=[("Tank", "truck/tank", (0, 1.15, -1.3))]),
        road_vehicle(vehicles, "Forklift", at_place("Barrel Yard"), place("Barrel Yard").heading, (1.6, 2, 3),
                     rgb(0.95, 0.55, 0.10), radius=0.35,
                     mass=2500, engine=5000, brake=12500, top_speed=20, reverse_speed=12, steer=40,
                     model="forklift/body"),
    ]

    # The picture-in-picture views of the trucks ride behind and above them (a view left standing
    # at the map's middle showed grass) and see only what is near.
    by_name = {car.name: car for car in cars}
    pip_views = {}
    for name, truck in (("TankerCamera", "Model_Truck"), ("TrailerCamera", "Trailer Truck")):
        view = by_name[truck].child(name, position=(0, 12, -18), rotation=(25, 0, 0), active=False)
        view.component("Camera", depth=2, viewport=(0.02, 0.6, 0.24, 0.3), farClip=150)
        pip_views[name] = view
    tanker_camera, trailer_camera = pip_views["TankerCamera"], pip_views["TrailerCamera"]

    props = scene.object("Props")
    things = [
        box(props, "Road Barrier", on_ground(-300, 470, 0.6), (8, 1.2, 0.5), RED),
        box(props, "Detour Sign", on_ground(-296, 460, 1.5), (2, 3, 0.2), rgb(0.95, 0.85, 0.10), active=False),
        # mission 2's goods by the tycoon's place
        box(props, "City Oil Drums", on_ground(-455, -20, 0.8), (3, 1.6, 3), rgb(0.15, 0.35, 0.70), active=False),
        box(props, "Tycoon Tanker Stand", on_ground(-500, -22, 1), (6, 2, 6), rgb(0.40, 0.40, 0.45), active=False),
        # missions 1 and 9: the filling station's pump beside the main line, its canopy over it
        box(props, "Fuel Pump", (-689.83, RAIL + 1, 53.5), (1, 2, 1), rgb(0.90, 0.15, 0.15), active=False),
        box(props, "Station Canopy", (-689.83, RAIL + 7.6, 47.97), (12, 0.4, 8), WHITE, collider=False,
            active=False),
    ]

    traffic(scene)

    position = scene.object("Position", position=on_ground(0, 0, 1))
    position.component("Rigidbody", mass=500, isKinematic=True).component("BoxCollider", size=(2, 2, 2))

    minimap = scene.object("MiniMap", position=(0, 120, 0), rotation=(90, 0, 0), active=False)
    # The land comes from the map drawn once over everything the land spans (and the sea a view's
    # width beyond it); what moves and what the missions switch on and off is drawn live over it.
    minimap.component("Minimap", target=cars[5], height=120, mapLayers=1 << LAND_LAYER, mapArea=map_area())
    minimap.component("Camera", depth=5, orthographic=True, orthographicSize=60,
                      viewport=(0.78, 0.6, 0.2, 0.36), clearMode="solidColor")
    markers = scene.object("MapMarkers")
    mapicon = []
    # The missions' goals: 4's oil rail, 5's market, 6's mechanic shop, 8's warehouse, 10's first stop.
    goals = ["Oil Rail", "Market", "Mechanic Shop", "Warehouse", "Highway Fuel Station"]
    for n, spot in enumerate(at_place(name, 1) for name in goals):
        marker = markers.child(f"Marker{n}", position=spot, active=False)
        marker.component("MinimapIcon", color=rgb(1, 0.8, 0.1), size=2, iconName="marker")
        mapicon.append(marker)

    levels = {}
    for n in range(1, 18):
        group = levels[n] = scene.object(f"Level{n}")
        goal = group.child("Destination", position=on_ground(100 + 20 * n, 200 + 30 * n))
        goal.component("NavTarget")
        goal.child("Marker", scale=(6, 0.1, 6)).component("MeshRenderer", primitive="cylinder",
                                                         color=rgb(0.2, 0.9, 0.3, 0.5))
        if n == 1:
            vehicle(group, "Model_Trucks_Flatbed", (2.6, 2.5, 10), rgb(0.45, 0.30, 0.20), kinematic=True, active=True)
        if n == 4:
            label = goal.child("DistanceLabel")
            label.component("TextLabel", text="", fontSize=10, characterSize=0.1)
            label.component("MissionTextDisplay", playerCamera=vehicle_camera, positionOffset=(0, 6, 0))

    cycle = scene.object("Ice cream Cycle With Baby", position=on_ground(380, 75))
    cycle.component("Animation", clip="Ride", playAutomatically=False, clips=[
        ["Ride", 4, "once", [["", "position", [0, 380, PLAIN_Y, 75], [4, 392, PLAIN_Y, 75]]]]])
    box(cycle, "Cart", (0, 1, 0), (1.2, 1, 2), rgb(1, 0.85, 0.9), collider=False)
    box(cycle, "Rider", (0, 2.1, -0.5), (0.5, 1.2, 0.5), rgb(0.3, 0.5, 0.9), collider=False)
    milk = scene.object("Milk Animation", position=on_ground(-280, 420))
    milk.component("Animation", clip="Pour", playAutomatically=False, clips=[
        ["Pour", 6.5, "once", [["Can", "rotation", [0, 0, 0, 0], [3, 0, 0, 80], [6.5, 0, 0, 0]]]]])
    box(milk, "Can", (0, 1, 0), (0.8, 1.4, 0.8), WHITE, collider=False)

    # ---- the interface ----
    sprite_camera(scene, (0, 1000, -10))
    ui = scene.object("Interface", position=(0, 1000, 0), layer=UI_LAYER)

    gameplay = scene.object("GamePlay")

    hud = ui.child("HUD", layer=UI_LAYER)
    # The badge is pulsed by the countdown about its resting scale of 2.5.
    timer_bg = sprite(hud, "TimerBg", (0, 4.4), (1.1, 0.36), DARK, HUD_DEPTH, scale=(2.5, 2.5, 2.5))
    timer_text = text(hud, "TimerText", (0, 4.4), "00:00", HUD_DEPTH + 1, font_size=40)
    timer_text.component("AudioSource", clip="warning", playOnAwake=False)
    timer_text.component("TimeHandler", timer=timer_text, time=timer_bg)
    # Blinks red and white while the countdown says time runs short; the countdown ends it.
    timer_text.component("Blinktext")
    # No caption child: hiding the button disables its own renderer only.
    # The top row keeps to the middle: the minimap's view stands in the upper right corner and the
    # tanker's camera view in the upper left.
    pause_button = sprite(hud, "PauseBtn", (2.3, 4.4), (0.9, 0.9), BUTTON, HUD_DEPTH + 1, sprite_name="pause")
    pause_button.component("Button", onRelease=[[gameplay, "PauseBtnUp"]])
    text(hud, "BusSpeed", (-7.6, 4.4), "0 km/h", HUD_DEPTH + 1, font_size=28)
    indicator = sprite(hud, "Indicator", (0, 3.4), (0.8, 0.5), GREEN, HUD_DEPTH + 1, sprite_name="arrow")
    button(hud, "ResetCarBtn", (-2.7, 4.4), "RESET", HUD_DEPTH + 1, size=(1.8, 0.7),
           bindings=[(gameplay, "resetcar")])

    # The sets keep clear of the vehicle canvas's wheel (lower left) and pedals (lower right).
    controls_root = ui.child("Controls", layer=UI_LAYER)
    # Set 0 (the train's, on a canvas of its own: "TrainControls") and the buttons of set 1 (the
    # crane's) are made by missions/crane_train.py, which binds them to their machines.
    controls = [
        None,
        control_set(controls_root, "CraneControls", []),
        # The tanker truck's: filled by the road missions (missions/road.py).
        control_set(controls_root, "TruckControls", []),
        control_set(controls_root, "LoaderControls", [
            # Left of the minimap's view, above the pedals.
            ("LoaderUpBtn", "ForksUp", "LIFT", (3.4, 2.1)), ("LoaderDownBtn", "ForksDown", "DROP", (3.4, 0.5))]),
        control_set(controls_root, "StageControls", [("UnloadBtn", "Unload", "UNLOAD", (0, -3.6))]),
    ]

    # The briefing: typed by BookReadingScript, closed by the OK button.
    # Opaque: while the briefing shows, the world under it is not drawn at all.
    story = sprite(ui, "StoryBg", (0, 0), (COVER_WIDTH, COVER_HEIGHT), rgb(0.05, 0.08, 0.14), STORY_DEPTH,
                   sprite_name="white")
    sprite(story, "BgMission", (-4.3, 0.3), (4, 4), rgb(0.25, 0.35, 0.55), STORY_DEPTH + 1, sprite_name="mission")
    text(story, "CurrentMission", (2, 3.6), "MISSION BRIEFING", STORY_DEPTH + 1, font_size=48)
    story_text = text(story, "StoryText", (-1.8, 2.6), "", STORY_DEPTH + 1, font_size=30, anchor="UpperLeft",
                      alignment="Left")
    button(story, "OkBtn", (4.9, -3.6), "OK", STORY_DEPTH + 1,
           bindings=[(story, "btnBook", 0), (gameplay, "okbtn")])
    # Played once: a briefing without a text lets the clip run out by itself.
    story.component("AudioSource", clip="typing", loop=False, playOnAwake=False)
    story.component("BookReadingScript", storywrite=story_text)

    dialogs = ui.child("Dialogs", layer=UI_LAYER)
    dialog(dialogs, "PauseDialog", (24, 0), "PAUSED", gameplay, [
        ("ResumeBtn", "RESUME", "ResumeBtnUp"), ("PauseMenuBtn", "MENU", "MenuBtnUp")])
    failure_buttons = lambda prefix: [  # noqa: E731
        (f"{prefix}ReplayBtn", "REPLAY", "ReplayBtnUp"), (f"{prefix}MenuBtn", "MENU", "MenuBtnUp"),
        (f"{prefix}FreeModeBtn", "FREE MODE", "FreeLevelUp")]
    dialog(dialogs, "TimeOverDialog", (24, 0), "TIME OVER", gameplay, failure_buttons("TimeOver"))
    dialog(dialogs, "GameOverDialog", (24, 0), "GAME OVER", gameplay, failure_buttons("GameOver"))
    dialog(dialogs, "LevelOverDialog", (24, 0), "LEVEL OVER", gameplay, failure_buttons("LevelOver"))
    completion_buttons = lambda prefix: [  # noqa: E731
        (f"{prefix}NextBtn", "NEXT", "NextLevelBtnUp"), (f"{prefix}ReplayBtn", "REPLAY", "ReplayBtnUp"),
        (f"{prefix}MenuBtn", "MENU", "MenuBtnUp")]
    dialog(dialogs, "LevelCompleteDialog", (0, 12), "LEVEL COMPLETE", gameplay, completion_buttons("LevelComplete"))
    dialog(dialogs, "GameCompleteDialog", (0, 12), "GAME COMPLETE", gameplay, completion_buttons("GameComplete"))

    # The rate prompt counts level completions and asks on the third; it draws above the dialogs.
    rate_slot = ui.child("RatePrompt", layer=UI_LAYER)
    rate = rate_slot.child("RateUs", layer=UI_LAYER)
    blocker = sprite(rate, "SpriteCollider", (0, 0), (COVER_WIDTH, COVER_HEIGHT), rgb(0, 0, 0, 0.5), FADE_DEPTH - 2,
                     sprite_name="white", active=False)
    blocker.component("Button")
    popup = sprite(rate, "RateUsPopup", (0, 0), (8, 5), PANEL, FADE_DEPTH - 1, active=False)
    text(popup, "Title", (0, 1.5), "ENJOYING THE GAME?", FADE_DEPTH, font_size=40)
    text(popup, "Ask", (0, 0.5), "Please rate us!", FADE_DEPTH, font_size=30)
    button(popup, "BtnRateYes", (-1.8, -1.4), "RATE", FADE_DEPTH, bindings=[(rate, "Yes")])
    button(popup, "BtnRateNo", (1.8, -1.4), "LATER", FADE_DEPTH, bindings=[(rate, "No")])
    rate.component("RateUs", RateUsPopup=popup, SpriteCollider=blocker)
    fade = sprite(ui, "FadeImg", (0, 0), (COVER_WIDTH, COVER_HEIGHT), rgb(0, 0, 0, 0), FADE_DEPTH, sprite_name="white", active=False)

    # The driving controls, on a canvas of 1280x720 reference pixels (origin lower left). They keep
    # clear of the 2D buttons that share the screen with them: the briefing's OK button (x 892..1094,
    # y 72..130), the unload button and the control sets above y 324.
    vehicle_canvas = scene.object("VehicleCanvas", layer=UI_LAYER)
    vehicle_canvas.component("Canvas", sortOrder=0).component("FitToScreenWidth")

    def control(name, anchor, place, size, colour, kind, word=None, font_size=26, **fields):
        """A control drawn by its icon (content/sprites/<name>.png), its word, when it has one, in
        the band the icon leaves free at its bottom."""
        part = vehicle_canvas.child(name, layer=UI_LAYER)
        rect(part, anchor=anchor, position=place, size=size)
        # The control before its image: the image draws over the control's own plain look.
        part.component(kind, **fields)
        part.component("UiImage", spriteName=name, color=colour)
        if word:
            word_label(part, word, size, font_size)
        return part

    lower_left, lower_right = (0, 0), (1, 0)
    steering = control("SteeringWheel", lower_left, (160, 160), (260, 260), rgb(0.90, 0.90, 0.92, 0.9), "SteeringWheel",
                       returnToCentre=True)
    # Buttons count as held while pressed.
    pedals = {
        "LeftBtn": control("LeftBtn", lower_left, (365, 85), (110, 110), rgb(1, 1, 1, 0.45), "UiButton"),
        "RightBtn": control("RightBtn", lower_left, (490, 85), (110, 110), rgb(1, 1, 1, 0.45), "UiButton"),
        "GasPedal": control("GasPedal", lower_right, (-72, 160), (110, 280), rgb(0.25, 0.70, 0.30, 0.8), "UiButton",
                            "GAS"),
        "BrakePedal": control("BrakePedal", lower_right, (-205, 220), (110, 160), rgb(0.80, 0.20, 0.18, 0.8),
                              "UiButton", "BRAKE", 22),
        # The parking brake's sign reads without a word.
        "HandbrakeBtn": control("HandbrakeBtn", lower_right, (-328, 185), (106, 90), rgb(0.95, 0.62, 0.10, 0.8),
                                "UiButton"),
    }
    vehicle_canvas.component(
        "VehicleCanvas", steeringWheel=steering, gasPedal=pedals["GasPedal"], brakePedal=pedals["BrakePedal"],
        leftButton=pedals["LeftBtn"], rightButton=pedals["RightBtn"], handbrakeButton=pedals["HandbrakeBtn"])
    vehicle_canvas.component("SteeringChoice", steeringWheel=steering, leftButton=pedals["LeftBtn"],
                             rightButton=pedals["RightBtn"])

    controller_fields = dict(
        map=minimap, position=position, cam=tanker_camera, cam1=trailer_camera,
        controls=controls, mapicon=mapicon, storybg=story, cars=cars, things=things, indicate=indicator)
    # The missions' own content goes in once everything they refer to exists.
    missions.place_all(SimpleNamespace(
        scene=scene, gameplay=gameplay, levels=levels, cars=cars, things=things, mapicon=mapicon,
        controls=controls, controller_fields=controller_fields, vehicle_camera=vehicle_camera,
        minimap=minimap, interface=ui, hud=hud, vehicle_canvas=vehicle_canvas, fade=fade, ground=ground))
    gameplay.component("GameController", **controller_fields)
    gameplay.component(
        "controlshide",
        controls=controls[:4], map=minimap, fadeImg=fade)
    background_music(scene)
    return scene
