"""The ramming arena and the destructibles: side content the road missions pass.

Mission 4 (the tanker truck's oil rail, fuel station and factory run) holds the ramming arena: the
fenced yard of world_map.ARENA_AREA, west of the dry port road the truck takes south. Its two enemy
cars ("enemy1", "enemy2": the arena table's slots 3 and 4) stand frozen until the gate's opening
tween releases them 5 s after the briefing's OK (moveup); the truck carries enemyhealth, so each
car it rams loses a quarter of its bar (the scene's carspeed is 0: the lower damage), burns below
a quarter and is wrecked at 0; each enemy car carries PlayerHealth over the truck's health bar.
Once both are wrecked the gate in the arena's south side opens (moveup.Down). The truck wins its
mission without entering: nothing of the mission's own waits for the arena.

Mission 6 (the highway to the mechanic shop) passes the destructibles on a raised yard south of
the highway: a ramp and a plank bridge into the yard that collapses under a truck driven onto it
(Bridg; a truck driven across briskly gets over), twenty
balls (tag "roller") that the truck catches (roller, on the truck: the twentieth wins the mission,
as its own finish does) and a mine whose light blinks from the countdown's start (MineBomb, started
by a levelevent). The highway run passes them by.

The truck bears the tag "myCar", the tag these behaviours know the player's car by.
See content/missions/README.md.
"""

import math

import world_map as wm
from places import place as named
from scenebuild import rgb

ARENA_MISSION = 4
DESTRUCTIBLES_MISSION = 6
PLAYER_TAG = "myCar"

# The arena table's slots of mission 4: bars and fires 3 and 4, enemy cars 2 and 3; moveup's
# cars 4 and 5.
ENEMY_SLOTS = (3, 4)
GATE_CARS = (4, 5)
BAR_SLOTS, FIRE_SLOTS, CAR_SLOTS, MOVEUP_CARS = 24, 24, 23, 25

# The gate's pivot moves between the world heights of the gate's tweens: 15.68 closed (where it
# stands) and 14 open. Its barrier, GATE_HEIGHT high on the arena's floor, hangs that far below
# the pivot, so the 1.68 m it goes down takes it under the floor.
GATE_CLOSED, GATE_OPEN = 15.68, 14.0
GATE_HEIGHT = 1.6

ENEMY_SIZE = (1.8, 1.4, 4.2)
RED = rgb(0.80, 0.15, 0.12)
BLUE = rgb(0.15, 0.30, 0.75)
FIRE = rgb(1.0, 0.45, 0.05, 0.8)
STEEL = rgb(0.35, 0.36, 0.38)
BAR_BACK = rgb(0.1, 0.1, 0.1, 0.7)
BAR_FILL = rgb(0.85, 0.15, 0.10)


def scene2():
    import scene2 as s  # imported late: scene2 calls this module while it builds
    return s


def _ground(x, z, lift=0.0):
    return (x, wm.ground_height(x, z) + lift, z)


def _component(o, kind):
    return next(values for k, values in o.components if k == kind)


# ---- the ramming arena ----

def _enemy_car(s, group, name, tag, at, heading, colour, waypoints, health_fill):
    car = s.road_vehicle(group, name, at, heading, ENEMY_SIZE, colour, mass=1200, engine=2400, brake=6000,
                         top_speed=50, reverse_speed=10, radius=0.33, active=True, tag=tag, model="car/body")
    # Frozen until the gate's opening tween releases the cars.
    _component(car, "Rigidbody")["isKinematic"] = True
    # The volume the truck rams into: a little larger than the body, so a ram is one entry.
    width, height, length = ENEMY_SIZE
    zone = car.child("Ram Zone", position=(0, 0.48 + height / 2, 0))
    zone.component("BoxCollider", isTrigger=True, size=(width + 0.6, height + 0.6, length + 0.8))
    car.component("AiDriver", waypoints=waypoints, targetSpeed=8, reachDistance=5, loop=True)
    car.component("PlayerHealth", bar=health_fill, aicar=car)
    fire = s.box(car, "Fire", (0, 2.2, 0.8), (1.4, 1.2, 1.6), FIRE, collider=False, active=False)
    return car, fire


def _enemy_bars(group):
    """The enemies' bars on a canvas of the arena's own (shown with the mission's group)."""
    from interface import UI_LAYER, health_bar, rect
    canvas = group.child("Arena Canvas", layer=UI_LAYER)
    canvas.component("Canvas", sortOrder=1).component("FitToScreenWidth")
    holder = canvas.child("Arena Bars", layer=UI_LAYER)
    rect(holder, anchor=(0, 0.5), position=(190, 40), size=(320, 52))
    return [health_bar(holder, f"Enemy{k + 1}Bar", (0, y), (300, 20), BAR_BACK, BAR_FILL,
                       caption=f"ARENA CAR {k + 1}") for k, y in enumerate((13, -13))]


def place_arena(world):
    s = scene2()
    group = world.levels[ARENA_MISSION]
    assert not group.position or not any(group.position), "the arena is placed in world coordinates"
    truck = next(c for c in world.cars if c is not None and c.name == "Model_Truck")
    health_fill = next(c for c in next(c for c in world.controls[2].children if c.name == "HealthBar").children
                       if c.name == "HealthFill")
    x0, x1, z0, z1 = wm.ARENA_AREA
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    arena = group.child("Ramming Arena")

    # The floor: what the arena's "inside" is (a trigger nothing else reads).
    floor = arena.child("Arena Floor", position=_ground(cx, cz, 2))
    floor.component("BoxCollider", isTrigger=True, size=(x1 - x0, 5, z1 - z0))

    # The enemies' loop, clear of the pen's opening and of the entrance.
    route = arena.child("Enemy Route")
    loop = [(x0 + 25, z1 - 15), (x1 - 20, z1 - 15), (x1 - 20, z0 + 15), (x0 + 25, z0 + 15)]
    waypoints = [route.child(f"W{i}", position=_ground(x, z)) for i, (x, z) in enumerate(loop)]
    bars = _enemy_bars(group)
    enemies = []
    for k, (z, colour) in enumerate(((z1 - 14, RED), (z0 + 14, BLUE))):
        start = k * 2  # each starts towards a different corner of the loop
        enemies.append(_enemy_car(s, arena, f"Arena Car {k + 1}", f"enemy{k + 1}", _ground(cx - 5, z), 90, colour,
                                  waypoints[start:] + waypoints[:start], health_fill))

    # The gate: its pivot at the closed height, the barrier on the floor below it.
    g0, g1 = wm.ARENA_GATE
    floor_y = wm.ground_height((g0 + g1) / 2, z0)
    gate = arena.child("Arena Gate", position=((g0 + g1) / 2, GATE_CLOSED, z0))
    gate.component("Rigidbody", mass=5000, isKinematic=True)
    s.box(gate, "Barrier", (0, floor_y + GATE_HEIGHT / 2 - GATE_CLOSED, 0), (g1 - g0, GATE_HEIGHT, 0.8), STEEL)
    camera = s.camera(world.scene, "Arena Gate Camera", _ground((g0 + g1) / 2 + 12, z0 + 22, 8), (18, 200, 0), active=False,
                      depth=1, fieldOfView=60)
    # The ground trembles as the heavy gate sinks.
    camera.component("CameraShake", bigRadius=0.12, bigSpeed=0.8, smallRadius=0.03, smallSpeed=7)
    works = arena.child("Arena Gate Works")
    cars = [None] * MOVEUP_CARS
    cars[0] = truck
    for index, (car, _) in zip(GATE_CARS, enemies):
        cars[index] = car
    works.component("moveup", camer=camera, win=gate, arrow=None, car=cars)

    # The charging creature in its pen: it makes for the post at the pen's back and strikes what
    # drives in.
    pen_x, p0, p1 = wm.ARENA_PEN
    # The post's origin is on the ground, so the creature keeps to the ground as it looks at it.
    post = arena.child("Bull Post", position=_ground(pen_x + 3, (p0 + p1) / 2))
    s.box(post, "Stake", (0, 1, 0), (0.4, 2, 0.4), rgb(0.4, 0.3, 0.2), collider=False)
    bull = arena.child("Arena Bull", position=_ground(x0 - 4, (p0 + p1) / 2 + 4, 0), rotation=(0, 270, 0))
    bull.component("Rigidbody", mass=600, isKinematic=True)
    bull.component("BoxCollider", center=(0, 0.8, 0), size=(1.2, 1.6, 2.4))
    s.box(bull, "Body", (0, 0.8, 0), (1.2, 1.6, 2.4), rgb(0.25, 0.15, 0.10), collider=False)
    bull.component("attack", Target=post)

    # The truck's side of it.
    truck.tag = PLAYER_TAG
    barfilling = [None] * BAR_SLOTS
    fire = [None] * FIRE_SLOTS
    enemy_cars = [None] * CAR_SLOTS
    for slot, bar, (car, flames) in zip(ENEMY_SLOTS, bars, enemies):
        barfilling[slot] = bar
        fire[slot] = flames
        enemy_cars[slot - 1] = car
    truck.component("enemyhealth", barfilling=barfilling, player=None, winpoint=works, carspeed=0, fire=fire,
                    cars=enemy_cars)

    # Routes keep out of the gate's opening whether the gate stands or not (planned routes never
    # count on it), in every mission: the arena is no way through.
    keep_out = world.ground.child("Arena Gate Keep Out", position=_ground((g0 + g1) / 2, z0, 2))
    keep_out.component("BoxCollider", isTrigger=True, size=(g1 - g0 + 2, 4, 6)).component("NavObstacle")


# ---- the destructibles along the highway ----

# South of the highway, east of the verge's end: off every route a mission plans (the runs to
# the mechanic shop and the highway fuel station cut across the plain north of the highway).
YARD = (370.0, 410.0, 385.0, 405.0)   # x0, x1, z0, z1 of the yard south of the highway
YARD_RISE = 1.2                       # the yard stands this far above the highway
BRIDGE_X = 378.0
RAMP = 12.0                           # metres of ramp up from the highway's edge to the bridge
PLANKS = 7
PLANK = (6.0, 0.2, 1.0)               # width, thickness, length along the way in


def place_destructibles(world):
    s = scene2()
    group = world.levels[DESTRUCTIBLES_MISSION]
    origin = tuple(group.position or (0, 0, 0))
    local = lambda p: tuple(round(a - b, 3) for a, b in zip(p, origin))  # noqa: E731
    truck = next(c for c in world.cars if c is not None and c.name == "Model_Truck")
    highway_edge = named("Highway Start").position[2] - 7  # its south edge
    x0, x1, z0, z1 = YARD
    ground = wm.ground_height(BRIDGE_X, z0)
    deck = ground + YARD_RISE
    concrete = rgb(0.55, 0.55, 0.57)

    # The yard: a platform YARD_RISE above the plain, its sides too high to drive up; the way in is
    # the ramp and the bridge.
    below = 0.5
    s.box(group, "Roller Yard", local(((x0 + x1) / 2, (deck + ground - below) / 2, (z0 + z1) / 2)),
          (x1 - x0, YARD_RISE + below, z1 - z0), concrete)
    ramp_start = highway_edge - 1
    ramp_end = ramp_start - RAMP
    slope = math.degrees(math.atan2(YARD_RISE, RAMP))
    thick = 0.4
    # Turned about x so that its far (south) end is up; its top runs from the ground to the deck.
    middle_top = (ground + deck) / 2
    s.box(group, "Bridge Ramp", local((BRIDGE_X, round(middle_top - thick / 2, 3), (ramp_start + ramp_end) / 2)),
          (PLANK[0], thick, round(math.hypot(RAMP, YARD_RISE), 3)), concrete, rotation=(round(slope, 3), 0, 0))

    # The bridge: planks across the gap from the ramp's top to the yard, dropped one after another
    # once the truck is on them (a truck driven across fast enough is over before they go); its
    # warning sign beside the ramp (not a plank: every child of the bridge is one).
    start, end = ramp_end, z1
    length = end - start
    bridge = group.child("Plank Bridge", position=local((BRIDGE_X, deck + 1, (start + end) / 2)))
    bridge.component("BoxCollider", isTrigger=True, size=(PLANK[0], 3, abs(length)))
    for k in range(PLANKS):
        z = start + (k + 0.5) * length / PLANKS - (start + end) / 2
        plank = s.box(bridge, f"Plank {k + 1}", (0, -1 - PLANK[1] / 2, round(z, 3)),
                      (PLANK[0], PLANK[1], round(abs(length) / PLANKS - 0.05, 3)), rgb(0.55, 0.38, 0.20))
        plank.component("Rigidbody", mass=80, isKinematic=True)
    sign = s.box(group, "Bridge Warning", local(_ground(BRIDGE_X + 5, ramp_start, 1.5)), (1.6, 1.2, 0.15),
                 rgb(0.95, 0.80, 0.10), collider=False)
    bridge.component("Bridg", waring=sign, time=[0.5], timer=0)

    # Twenty balls in the yard, and the truck that catches them.
    balls = group.child("Rollers")
    for k in range(20):
        x = x0 + 10 + (k % 5) * 5
        z = z0 + 4 + (k // 5) * 4
        ball = balls.child(f"Roller {k + 1}", tag="roller", position=local((x, deck + 0.7, z)))
        ball.component("Rigidbody", mass=40, isKinematic=False)
        ball.component("SphereCollider", radius=0.7)
        ball.child("Look", scale=(1.4, 1.4, 1.4)).component("MeshRenderer", primitive="sphere",
                                                            color=rgb(0.90, 0.50, 0.10))
    set2 = world.controls[2]
    pointer = next(c for c in truck.children if c.name == "1")
    truck.component("roller", gamewin=None, controls=[set2, pointer, None, None, None, world.vehicle_canvas, None],
                    map=world.minimap, carcamer=world.vehicle_camera)

    # The mine at the yard's far corner, its lamp blinking from the countdown's start.
    mine = group.child("Mine", position=local((x1 - 4, deck + 0.2, z1 - 4)))
    mine.child("Shell", scale=(1.2, 0.4, 1.2)).component("MeshRenderer", primitive="cylinder", color=STEEL)
    lamp = mine.child("Mine Lamp", position=(0, 0.5, 0))
    lamp.component("Light", lightType="point", color=rgb(1, 0.1, 0.05), intensity=2, range=8)
    mine.component("MineBomb", ui=None, _light=lamp, Explosion=None)
    mine.component("levelevent", levels=[DESTRUCTIBLES_MISSION], target=mine, operation="Blink", delay=0)


def place(world):
    place_arena(world)
    place_destructibles(world)
