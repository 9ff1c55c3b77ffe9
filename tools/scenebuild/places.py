"""The places of the mission world: where each mission starts, where its goals stand, and the
ground height there. The map (terrain, roads, rail, buildings) is laid out around these, and the
missions put their vehicles, triggers and markers at them by name, so a place is moved here once.

Positions are world (x, y, z) with y up; `heading` is the yaw in degrees (0 faces +z, 90 faces +x);
y is the height of the ground (the road or rail top) at the place. Starts that the missions' set-up
fixes are marked "fixed": their positions come from the set-up and must not move.

The world, about 2.7 km east-west by 1.3 km north-south:

    north (+z)                    upper refinery on its terrace (y 81.9), road down to the plain
      highway (y 3.42, along z 434): barrel yard, market, walker | fuel station | mechanic shop
      railway on its embankment (y 12.63, along z 48): filling station (west) ... train start (east)
      dry port and oil rail (y 1.6) near the origin; airport to the south-east
      city (south-west): warehouse, tycoon's place, factory at its corner; quarry pit beyond
    the port and the sea at the far west (x < -1500)
"""

from collections import namedtuple

Place = namedtuple("Place", "name position heading what")

RAIL = 12.63405      # the rail top of both tracks
PLAIN = 1.6          # the plain around the dry port, the city and the airport
HIGHWAY = 3.42       # the highway and the places along it
TERRACE = 81.9       # the upper refinery's terrace

_PLACES = [
    # -- the railway (missions 1, 2, 9) --
    Place("Train Start", (397, RAIL, 47.96), 0, "fixed: the locomotive of 1 and 9 on the main line"),
    Place("Filling Station", (-689.83, RAIL, 47.97), 0, "fixed: the train's arrival on the main line"),
    Place("City Line Start", (-714.5, RAIL, 32.425), 0, "fixed: the locomotive of 2 on the city line"),
    Place("City Rail Station", (-480, RAIL, 32.425), 0, "the train's arrival of 2, beside the city"),
    # -- the dry port and the lower refinery (missions 3, 4, 10) --
    Place("Dry Port", (69.75, PLAIN, 75.4), 180, "fixed: the tanker truck of 4 and 10's second part"),
    Place("Oil Rail", (70, PLAIN, -60), 180, "the loading rack where 4 fills its tanker"),
    Place("Depot Crane", (110, PLAIN, 140), 0, "the tower crane of 3 (foot of its base)"),
    Place("Crane Trailer Bay", (124, PLAIN, 150), 0, "where 3's trailer waits for its tanker"),
    Place("South Fuel Station", (-120, PLAIN, -200), 270, "4's pump filling"),
    Place("Factory", (-330, PLAIN, -330), 270, "4's gasoline supply, at the city's corner"),
    Place("Airport", (380, PLAIN, -220), 90, "10's final delivery (hangar and tower)"),
    # -- the city (missions 2, 8, pickups) --
    Place("Warehouse", (-520, PLAIN, -250), 0, "8's city warehouse"),
    Place("Tycoon's Place", (-480, PLAIN, 0), 180, "2's oil for the tycoon, by the city station"),
    Place("Market", (-345, HIGHWAY, 462), 180, "5's market, north of the highway start"),
    Place("Mechanic Shop", (420, HIGHWAY, 452), 90, "6's delivery at the highway's east end"),
    Place("Quarry Pit", (-733.1417, -56.12883, -386.946), 0, "fixed: the reset place, a quarry floor"),
    # -- the highway (missions 5, 6, 10) --
    Place("Highway Start", (-302.45, HIGHWAY, 434.4), 90, "fixed: the trailer of 6 and 10"),
    Place("Highway Fuel Station", (60, HIGHWAY, 455), 90, "10's first stop"),
    Place("Barrel Yard", (-320, HIGHWAY, 505), 180, "5's forklift and barrel stacks"),
    Place("Walker Start", (-340.95, 3.45, 480.25), 180, "fixed: 5's driver, on foot after Point53"),
    # -- the upper refinery on its terrace (missions 7, 8) --
    Place("Terrace Crane", (801.5, 92, 840.7), 0, "fixed: the crane of 7 (rotation (-90, 0, -90))"),
    Place("Terrace Truck Bay", (818.6, TERRACE, 849.97), 0, "fixed: 7's loaded truck"),
    Place("Terrace Tanker Start", (781.2, TERRACE, 839.57), 180, "fixed: 8's second tanker"),
    Place("Terrace Fuel Station", (730, TERRACE, 770), 270, "7's fuel station nearby"),
    Place("Terrace Parking", (830, TERRACE, 800), 0, "7's park it back to the oil refinery"),
    # -- the cargo runs of missions 13 to 17: each lane runs from its start along its heading --
    Place("Dry Port Lift Yard", (150, PLAIN, 40), 90, "13's forklift: five crates to the racks, then the lift"),
    Place("Port Crate Road", (-1480, HIGHWAY, 430), 270, "14's forklift: quay crates into the port sheds"),
    Place("Warehouse Supply Road", (-520, PLAIN, -400), 0, "15's pickup: pallets into the city warehouse"),
    Place("Market Lane", (-430, HIGHWAY, 525), 90, "16's van: gasoline cans from the barrel yard to the market stalls"),
    Place("Refinery Drum Lane", (160, PLAIN, -110), 270, "17's truck: oil drums along the lower refinery to the rail rack"),
    # -- the unloadings of missions 11 and 12 --
    Place("City Unloading Bay", (-520, PLAIN, -60), 0, "11's dumper tips its load; its truck drives on"),
    Place("Depot Tank Bay", (69.75, PLAIN, 190), 180, "12's tanker fills the depot tank; its truck drives on"),
    # -- the port and the sea (the sea battle) --
    Place("Port Quay", (-1560, HIGHWAY, 474), 270, "the quay, cranes and the player's boat"),
    Place("Cannon", (-1881, 6.37, 474), 270, "fixed: the cannon hand-over, on the breakwater"),
]

PLACES = {p.name: p for p in _PLACES}


def place(name):
    """The place of that name; an unknown name is an error, not a guess."""
    try:
        return PLACES[name]
    except KeyError:
        raise KeyError(f"no place named {name!r} in places.py") from None
