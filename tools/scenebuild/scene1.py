"""Scene 1: the level and vehicle selection screens.

Six screens, each one top-level object named after the behaviour it carries:

- "levelselection" (2D toolkit): the level carousel the scene opens on. Ten cards "Card1" ..
  "Card10" under "Cards" (scaled 1.6, so the carousel's slots at x -2.25 / 0 / 2.25 fill the
  middle of the screen), a lock icon on cards 2..10, the arrows "next" / "back", "play1", the panel
  "bg" and the loading overlay with its fill bar "Fill" (a clipped sprite). Its row "ScreenButtons"
  leads to the other screens.
- "levelselection1" (screen canvas): twelve cards "Tile0" .. "Tile11"; "Tile0" is the lead-in
  card left of level 1 and "Tile<k>" shows level k, tapping it calls select(k). The array's last
  lock icon (level 12, which has no card here) waits hidden under "Cards", the row the cards
  stand in at their slots -550 / 0 / 550, drawn at CARDS_SCALE so that three fit the window.
- "SelectionScene" (2D toolkit): the paged strip "Item" with eight pages 8 units apart, each with
  its sprite animation "animation<p>" and (pages 2..8) a lock icon; the header "Item1" slides in
  from the right. "Item" sits at the world origin so its local and world x agree (the slide reads
  one and writes the other). Two curtains of the backdrop's colour leave a window for the page on
  screen; the neighbouring pages wait under them, and the arrows stand on them.
- "boatmove" (2D toolkit): the level map. The buttons "Stop1" .. "Stop12" stand on islands; the
  boat follows "Path" (a WaypointPath of child points), and the point beside the stop of level n
  calls the stop operation of level n. The level buttons' Button components start switched off
  (Stop1's is on: level 1 is always open) and their ScaleBtnEffect too; the stops switch them on.
- "carunlocking" (screen canvas): the vehicle store with four vehicle pictures, four stat bars,
  coins, buy, select, the advert buttons and the pop-ups.
- "select" (screen canvas): the five vehicles with their advert unlocks.

Switching screens is plain activation: "SelectionScreens" holds the six roots and its `show`
operation (bound to the "LEVEL CARDS", "LEVEL MAP", ... buttons and each screen's "LEVELS"
button) switches one root on and the others off. Only "levelselection" is on when the scene opens.

The 2D toolkit is drawn by "SpriteCamera" at 72 reference pixels to a unit, so the 1280x720 screen
spans x -8.9..8.9 and y -5..5 around the world origin; the canvases use 1280x720 reference pixels.
"Main Camera" sees the 3D backdrop behind the interface.

Run build_all.py after editing; the scene linter (test_scene) checks the names and arrays.
"""

import functools

import interface
from interface import (BUTTON, COVER_HEIGHT, COVER_WIDTH, GREEN, RED, TOP_ROW_PX, TOP_ROW_Y, UI_LAYER, WHITE, rect, sprite, sprite_camera, sun,
                       text)
from scenebuild import Scene, rgb

INK = rgb(0.10, 0.12, 0.18)
NIGHT = rgb(0.06, 0.10, 0.20)
PANEL = rgb(0.12, 0.20, 0.34)
CARD = rgb(0.93, 0.94, 0.97)
LEAD = rgb(0.30, 0.40, 0.58)
LOCK = rgb(0.20, 0.20, 0.24)
SEA = rgb(0.16, 0.45, 0.70)
SAND = rgb(0.93, 0.83, 0.55)
SHADE = rgb(0, 0, 0, 0.6)
OVERLAY = rgb(0.02, 0.04, 0.08, 0.96)

SCREEN_W, SCREEN_H = 17.8, 10.0
OVERLAY_DEPTH = 50
CARDS_SCALE = 0.8
# The paged strip's curtains: from 3.5 units off the middle (a page is 6.4 wide) to past the edge
# of a 21:9 window.
CURTAIN_INNER, CURTAIN_WIDTH = 3.5, 9.0


# ---- 2D toolkit helpers ----

# This screen's buttons say whether they start on.
button = functools.partial(interface.button, enabled=True)


def loading_overlay_2d(parent, *, fill_bar):
    """The loading overlay over the whole screen (off until a level starts); returns it and its bar."""
    overlay = sprite(parent, "loading", (0, 0), (COVER_WIDTH, COVER_HEIGHT), OVERLAY, OVERLAY_DEPTH, sprite_name="white",
                     active=False)
    # Nothing to point at while a mission loads: the cursor hides until the overlay goes.
    overlay.component("CursorLockHide")
    text(overlay, "LoadingText", (0, 0.8), "LOADING...", OVERLAY_DEPTH + 1, font_size=48)
    if not fill_bar:
        return overlay, None
    sprite(overlay, "FillBack", (0, -0.6), (10, 0.5), LOCK, OVERLAY_DEPTH + 1, sprite_name="white")
    fill = overlay.child("Fill", position=(-5, -0.6, 0), layer=UI_LAYER)
    fill.component("Sprite", spriteName="white", size=(10, 0.5), pivot=(0, 0.5), clipRect=(0, 0, 0, 1),
                   color=BUTTON, depth=OVERLAY_DEPTH + 2)
    return overlay, fill


def screen_2d(scene, name, title, *, active=False, colour=NIGHT):
    root = scene.object(name, layer=UI_LAYER, active=active)
    sprite(root, "Backdrop", (0, 0), (COVER_WIDTH, COVER_HEIGHT), colour, 0, sprite_name="white")
    if title:
        text(root, "Title", (0, TOP_ROW_Y), title, 2, font_size=44)
    return root


# ---- canvas helpers ----

def image(parent, name, colour, *, sprite_name="rounded", catches=False, active=True, fill=None, **layout):
    o = parent.child(name, layer=UI_LAYER, active=active)
    rect(o, **layout)
    fields = dict(spriteName=sprite_name, color=colour, raycastTarget=catches)
    if fill is not None:
        fields.update(fillAmount=fill, fillMethod="Horizontal", fillOrigin=0)
    o.component("UiImage", **fields)
    return o


def label(parent, name, words, *, font_size=28, colour=WHITE, alignment="MiddleCenter", **layout):
    o = parent.child(name, layer=UI_LAYER)
    rect(o, **layout)
    o.component("UiText", text=words, fontSize=font_size, alignment=alignment, color=colour)
    return o


def ui_button(parent, name, caption, bindings, *, colour=BUTTON, font_size=28, active=True, **layout):
    o = image(parent, name, colour, catches=True, active=active, **layout)
    o.component("UiButton", onClick=[list(b) for b in bindings])
    if caption:
        label(o, "Caption", caption, font_size=font_size, colour=INK if colour == CARD else WHITE, stretch=True)
    return o


def screen_canvas(scene, name, title, *, active=False, title_size=44):
    root = scene.object(name, layer=UI_LAYER, active=active)
    root.component("Canvas", sortOrder=0).component("FitToScreenWidth")
    image(root, "Backdrop", NIGHT, sprite_name="white", stretch=True)
    # Between the top row's buttons on the left (up to x 390) and the coins on the right.
    label(root, "Title", title, font_size=title_size, anchor=(0.5, 1), position=(0, -TOP_ROW_PX), size=(480, 70))
    return root


def hub_button_canvas(root, screens):
    ui_button(root, "LevelsBtn", "LEVELS", [(screens, "show", "levelselection")],
              anchor=(0, 1), position=(110, -TOP_ROW_PX), size=(180, 64))


def mission_card(level):
    """The sprite of a mission's card: its start place, drawn by the game (refinery-run --render-cards)."""
    return f"card{level}"


def card_picture(card, level, position, size, depth, font_size):
    """The mission's picture on its card, its number on a badge in the picture's top left corner
    (on the picture, so that the number reads against any place the picture shows)."""
    picture = sprite(card, "Picture", position, size, WHITE, depth, sprite_name=mission_card(level))
    badge_size = (size[1] * 0.5, size[1] * 0.42)
    badge = sprite(picture, "Badge", (-size[0] / 2 + badge_size[0] * 0.62, size[1] / 2 - badge_size[1] * 0.62),
                   badge_size, INK, depth + 1)
    text(badge, "Number", (0, 0), str(level), depth + 2, font_size=font_size)
    return picture


# ---- the screens ----

def level_carousel(scene, screens):
    root = screen_2d(scene, "levelselection", "SELECT A MISSION", active=True)
    # Below the top row's buttons and above the play button.
    bg = sprite(root, "bg", (0, 0.25), (16.4, 5.7), PANEL, 1)
    cards_row = root.child("Cards", position=(0, 0.4, 0), scale=(1.6, 1.6, 1), layer=UI_LAYER)
    cards, locks = [], []
    for k in range(10):
        level = k + 1
        # The scene shows level 1 in the middle and level 2 beside it; the rest wait hidden.
        slot = {0: (0, 0.9), 1: (2.25, 0.6)}.get(k, (4.5, 0.6))
        card = cards_row.child(f"Card{level}", position=(slot[0], 0, 0), scale=(slot[1], slot[1], 1),
                               layer=UI_LAYER, active=k < 2)
        card.component("Sprite", spriteName="card", size=(2.8, 3.6), color=CARD, depth=4)
        card_picture(card, level, (0, 0.05), (2.56, 1.44), 5, font_size=30)
        text(card, "Caption", (0, 1.2), "MISSION", 5, font_size=30, colour=INK)
        if level >= 2:
            lock = sprite(card, "Lock", (0, -1.2), (1.8, 0.7), LOCK, 6, sprite_name="lock")
            text(lock, "LockText", (0, 0), "LOCKED", 7, font_size=22)
            locks.append(lock)
        cards.append(card)

    carousel = root  # the behaviour sits on the screen's root
    nxt = button(root, "next", (7.3, 0.4), ">", 3, [(carousel, "next1")], size=(1.1, 1.6), font_size=56)
    nxt.component("ArrowEffect")
    back = button(root, "back", (-7.3, 0.4), "<", 3, [(carousel, "back1")], size=(1.1, 1.6), font_size=56,
                  active=False)
    play1 = button(root, "play1", (0, -3.35), "PLAY", 3, [(carousel, "Play")], size=(3.2, 1.0), colour=GREEN,
                   font_size=36)
    button(root, "BackBtn", (-7.4, TOP_ROW_Y), "MENU", 3, [(carousel, "backlevl")], size=(2.0, 0.8))
    row = root.child("ScreenButtons", position=(0, -4.45, 0), layer=UI_LAYER)
    for x, (caption, target) in zip((-6.6, -3.3, 0, 3.3, 6.6), (
            ("LEVEL CARDS", "levelselection1"), ("LEVEL PAGES", "SelectionScene"), ("LEVEL MAP", "boatmove"),
            ("VEHICLE STORE", "carunlocking"), ("VEHICLES", "select"))):
        button(row, caption.title().replace(" ", "") + "Btn", (x, 0), caption, 3, [(screens, "show", target)],
               size=(3.1, 0.7), colour=LEAD, font_size=22)
    loading, fill = loading_overlay_2d(root, fill_bar=True)
    root.component("levelselection", next=nxt, back=back, play1=play1, levels=cards, leveimg=[], locked=locks,
                   loading=loading, bg=bg, sele=None, filling=fill, loadingimage=[])
    return root


def level_cards(scene, screens):
    root = screen_canvas(scene, "levelselection1", "SELECT A MISSION")
    hub_button_canvas(root, screens)
    ui_button(root, "BackBtn", "MENU", [(root, "backlevl")], anchor=(0, 1), position=(300, -TOP_ROW_PX), size=(180, 64))
    bg = image(root, "bg", PANEL, position=(0, -49.8), size=(1240, 440))
    # The cards stand at the screen's own slots (-550, 0, 550, unscaled); the row they stand in is
    # drawn at CARDS_SCALE, so that three 400-wide cards fit the window's width. Texts keep their
    # size when scaled, so theirs are given at the row's scale.
    row = root.child("Cards", layer=UI_LAYER, scale=(CARDS_SCALE, CARDS_SCALE, 1))
    rect(row, size=(0, 0))

    def at_scale(font_size):
        return round(font_size * CARDS_SCALE)

    tiles, locks = [], []
    for k in range(12):
        slot_x = (-550, 0, 550)[k] if k < 3 else 1100
        if k == 0:
            tile = image(row, "Tile0", LEAD, position=(slot_x, -49.8), size=(400, 400))
            label(tile, "Caption", "MISSIONS", font_size=at_scale(40), position=(0, 40), size=(380, 60))
            label(tile, "Hint", "TAP A CARD TO PLAY", font_size=at_scale(24), position=(0, -30), size=(380, 40))
        else:
            tile = ui_button(row, f"Tile{k}", "", [(root, "select", k)], colour=CARD, active=k < 3,
                             position=(slot_x, -49.8), size=(400, 400))
            picture = image(tile, "Picture", WHITE, sprite_name=mission_card(k), position=(0, 10), size=(368, 207))
            badge = image(picture, "Badge", INK, position=(-138, 57), size=(84, 74))
            label(badge, "Number", str(k), font_size=at_scale(56), stretch=True)
            label(tile, "Mission", "MISSION", font_size=at_scale(30), colour=INK, position=(0, 140), size=(380, 50))
            if k >= 2:
                lock = image(tile, "Lock", LOCK, sprite_name="lock", position=(0, -130), size=(220, 70))
                label(lock, "LockText", "LOCKED", font_size=at_scale(26), stretch=True)
                locks.append(lock)
        tiles.append(tile)
    # Level 12 has no card on this carousel; its icon only completes the array.
    locks.append(image(row, "Lock12", LOCK, sprite_name="lock", active=False, size=(220, 70)))

    back = ui_button(root, "back", "<", [(root, "back1")], font_size=48, active=False,
                     position=(-330, -315), size=(110, 70))
    nxt = ui_button(root, "next", ">", [(root, "next1")], font_size=48, position=(330, -315), size=(110, 70))
    play1 = ui_button(root, "play1", "PLAY", [(root, "Play")], colour=GREEN, font_size=34,
                      position=(0, -315), size=(260, 70))
    loading = image(root, "loading", OVERLAY, sprite_name="white", catches=True, active=False, stretch=True)
    loading.component("CursorLockHide")
    label(loading, "LoadingText", "LOADING...", font_size=48, position=(0, 40), size=(600, 80))
    image(loading, "FillBack", LOCK, sprite_name="white", position=(0, -60), size=(700, 36))
    fill = image(loading, "Fill", BUTTON, sprite_name="white", fill=0, position=(0, -60), size=(700, 36))
    root.component("levelselection1", levels=tiles, locked=locks, play=[], loading=loading, bg=bg, sele=None,
                   filling=fill, back=back, next=nxt, play1=play1)
    return root


def paged_strip(scene, screens):
    root = screen_2d(scene, "SelectionScene", None)
    strip = root.child("Item", layer=UI_LAYER)
    locks = []
    for p in range(1, 9):
        page = sprite(strip, f"Page{p}", (8 * (p - 1), 0.2), (6.4, 6.0), PANEL, 2)
        card_picture(page, p, (0, 0.2), (5.6, 3.15), 3, font_size=64)
        text(page, "Caption", (0, 2.3), f"MISSION {p}", 3, font_size=40)
        wave = sprite(page, f"animation{p}", (0, -2.3), (2.4, 0.6), SEA, 3, sprite_name="wave1")
        wave.component("SpriteAnimator", clips=[["wave", 8, True, ["wave1", "wave2", "wave3", "wave4"]]],
                       defaultClip="wave")
        if p >= 2:
            lock = sprite(page, "Lock", (0, -1.3), (1.2, 1.2), LOCK, 4, sprite_name="lock")
            text(lock, "LockText", (0, 0), "LOCKED", 5, font_size=20)
            locks.append(lock)
    header = sprite(root, "Item1", (12, TOP_ROW_Y), (8, 0.9), LEAD, 2)
    text(header, "Caption", (0, 0), "MISSIONS 1 - 8", 3, font_size=40)
    # The page on screen shows through a window between two curtains of the backdrop's colour, so
    # the neighbouring pages (8 units on) wait out of sight on any window and slide in from under
    # them; the arrows stand on the curtains.
    for side in (-1, 1):
        sprite(root, "Curtain" + ("Left" if side < 0 else "Right"), (side * (CURTAIN_INNER + CURTAIN_WIDTH / 2), 0.175),
               (CURTAIN_WIDTH, 6.15), NIGHT, 5, sprite_name="white")

    nxt = button(root, "next", (4.6, 0.2), ">", 6, [(root, "nextB")], size=(1.4, 1.6), font_size=56)
    back = button(root, "back", (-4.6, 0.2), "<", 6, [(root, "backb")], size=(1.4, 1.6), font_size=56,
                  active=False)
    play = button(root, "play", (0, -3.75), "PLAY", 6, [(root, "LoadNextlevel")], size=(3.2, 1.0), colour=GREEN,
                  font_size=36)
    backlev = button(root, "backlev", (-7.4, TOP_ROW_Y), "MENU", 6, [(root, "backlevel")], size=(2.0, 0.8))
    button(root, "LevelsBtn", (7.4, TOP_ROW_Y), "LEVELS", 6, [(screens, "show", "levelselection")], size=(2.0, 0.8),
           colour=LEAD)
    loading, _ = loading_overlay_2d(root, fill_bar=False)
    root.component("SelectionScene", locked=locks, loading=loading, back=back, next=nxt, play=play, backlev=backlev)
    return root


# Where each level's island lies on the map, level 1 first.
MAP_STOPS = [(-7.0, -3.0), (-5.0, -1.5), (-6.6, 0.6), (-5.0, 2.6), (-2.6, 1.8), (-2.0, -0.8), (0.2, -2.8),
             (2.2, -1.0), (1.6, 1.8), (3.8, 3.0), (6.2, 1.8), (6.6, -1.6)]
STOP_OPERATIONS = ["second", "third", "four", "five", "six", "eight", "nine", "ten", "elaven", "thirteen",
                   "fiveteen"]


def level_map(scene, screens):
    root = screen_2d(scene, "boatmove", "MISSION MAP", colour=SEA)
    button(root, "LevelsBtn", (7.4, TOP_ROW_Y), "LEVELS", 6, [(screens, "show", "levelselection")], size=(2.0, 0.8),
           colour=LEAD)
    islands = root.child("Islands", layer=UI_LAYER)
    stops, locks = [], []
    for n, (x, y) in enumerate(MAP_STOPS, 1):
        sprite(islands, f"Island{n}", (x, y), (1.9, 1.4), SAND, 1, sprite_name="island")
        stop = button(root, f"Stop{n}", (x, y), str(n), 3, [(root, "playLevel", n)], size=(1.0, 1.0), colour=CARD,
                      font_size=36, caption_colour=INK, enabled=(n == 1))
        if n >= 2:
            stop.component("ScaleBtnEffect", enabled=False)
            # At the stop's upper right corner, clear of its number.
            lock = sprite(stop, "Lock", (0.6, 0.6), (0.5, 0.5), LOCK, 5, sprite_name="lock")
            locks.append(lock)
        stops.append(stop)

    # The boat leaves the harbour by level 1 and passes a point beside each island.
    route = [(-8.2, -4.2)] + [(x, y - 0.85) for x, y in MAP_STOPS[1:]] + [(8.4, -3.8)]
    path = root.child("Path", layer=UI_LAYER)
    path.component("WaypointPath")
    path.child("Harbour", position=(*route[0], 0))
    for n, point in enumerate(route[1:-1], 2):
        path.child(f"Beside{n}", position=(*point, 0))
    path.child("OpenSea", position=(*route[-1], 0))
    # Dots along the route, so the player sees where the boat will sail.
    dots = root.child("Route", layer=UI_LAYER)
    count = 0
    for (x0, y0), (x1, y1) in zip(route, route[1:]):
        steps = max(1, int(((x1 - x0) ** 2 + (y1 - y0) ** 2) ** 0.5 / 0.5))
        for k in range(steps):
            t = k / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            # Where the route passes a stop, its button hides the dots and they would cross its number.
            if any(abs(x - sx) < 0.6 and abs(y - sy) < 0.6 for sx, sy in MAP_STOPS):
                continue
            count += 1
            sprite(dots, f"Dot{count}", (round(x, 3), round(y, 3)), (0.12, 0.12), rgb(1, 1, 1, 0.5), 1,
                   sprite_name="dot")
    boat = sprite(root, "Boat", (-8.2, -4.2), (0.9, 0.45), RED, 8, sprite_name="boat")
    boat.component("PathMover", path=path, speed=3, loop="once", moveOnStart=True, waypointEvents=[
        {"waypoint": n - 1, "call": [[root, op]]} for n, op in zip(range(2, 13), STOP_OPERATIONS)])
    loading, fill = loading_overlay_2d(root, fill_bar=True)
    root.component("boatmove", boat=boat, levels=stops[1:] + stops[:1], locked=locks, loading=loading,
                   filling=fill)
    return root


VEHICLES = ["TANKER TRUCK", "FUEL TRUCK", "HEAVY TANKER", "ROAD TRAIN"]
STATS = ["SPEED", "POWER", "HANDLING", "BRAKES"]


def popup(root, name, words):
    box = image(root, name, RED, catches=True, active=False, anchor=(0.5, 0.5), position=(0, 250), size=(640, 80))
    label(box, "Text", words, font_size=30, stretch=True)
    return box


def vehicle_store(scene, screens):
    root = screen_canvas(scene, "carunlocking", "VEHICLE STORE")
    hub_button_canvas(root, screens)
    ui_button(root, "MenuBtn", "MENU", [(root, "mainsence")], anchor=(0, 1), position=(300, -TOP_ROW_PX), size=(180, 64))
    coins = image(root, "Coins", PANEL, anchor=(1, 1), position=(-150, -TOP_ROW_PX), size=(260, 64))
    image(coins, "CoinIcon", BUTTON, sprite_name="coin", position=(-90, 0), size=(44, 44))
    coin_text = label(coins, "CoinText", "0", font_size=32, alignment="MiddleRight", position=(30, 0),
                      size=(170, 60))

    models = []
    for n, name in enumerate(VEHICLES):
        model = image(root, f"Vehicle{n}", CARD, sprite_name=f"vehicle{n}", active=(n == 0),
                      position=(-230, 40), size=(460, 300))
        label(model, "Name", name, font_size=30, colour=INK, position=(0, 120), size=(440, 50))
        models.append(model)
    stats = image(root, "Stats", PANEL, position=(360, 40), size=(420, 300))
    bars = []
    first = (0.5, 0.6, 0.6, 0.4)  # vehicle 0's stats, shown until the page changes
    for b, (name, value) in enumerate(zip(STATS, first)):
        y = 100 - 65 * b
        label(stats, f"{name.title()}Label", name, font_size=22, alignment="MiddleLeft", position=(-110, y + 18),
              size=(180, 30))
        image(stats, f"{name.title()}Back", LOCK, sprite_name="white", position=(40, y - 8), size=(320, 18))
        bars.append(image(stats, f"{name.title()}Bar", GREEN, sprite_name="white", fill=value,
                          position=(40, y - 8), size=(320, 18)))

    bac = ui_button(root, "bac", "<", [(root, "back")], font_size=48, active=False, position=(-520, 40),
                    size=(80, 110))
    nex = ui_button(root, "nex", ">", [(root, "next")], font_size=48, position=(60, 40), size=(80, 110))

    pops = []
    for n, (price, hint) in enumerate((("FREE", "WATCH AN ADVERT TO UNLOCK"), ("1000 COINS", "BUY IT WITH COINS"),
                                       ("2000 COINS", "BUY IT WITH COINS")), 1):
        pop = image(root, f"pop{n}", SHADE, sprite_name="white", catches=True, active=False, position=(-230, 40),
                    size=(460, 300))
        label(pop, "Locked", "LOCKED", font_size=44, position=(0, 60), size=(440, 60))
        label(pop, "Price", price, font_size=36, colour=rgb(1, 0.85, 0.3), position=(0, 0), size=(440, 50))
        label(pop, "Hint", hint, font_size=22, position=(0, -45), size=(440, 36))
        if n == 1:
            ui_button(pop, "UnlockAdBtn", "WATCH AD", [(root, "watchVideo", "unlock")], colour=LEAD, font_size=24,
                      position=(0, -105), size=(220, 56))
        pops.append(pop)

    sel = ui_button(root, "sel", "SELECT", [(root, "selet")], colour=GREEN, font_size=32, position=(-380, -250),
                    size=(220, 72))
    unloc = ui_button(root, "unloc", "BUY", [(root, "Lock")], font_size=32, active=False, position=(-380, -250),
                      size=(220, 72))
    watchvideo = ui_button(root, "watchvideo", "WATCH AD +200", [(root, "watchVideo", "unlock1")], colour=LEAD,
                           font_size=24, active=False, position=(-130, -250), size=(240, 72))
    connect = popup(root, "connect", "NO CONNECTION - TRY AGAIN LATER")
    enough = popup(root, "enough", "NOT ENOUGH COINS")
    root.component("carunlocking", Carno=models + bars, nex=nex, bac=bac, unloc=unloc, sel=sel, pop1=pops[0],
                   pop2=pops[1], pop3=pops[2], connect=connect, enough=enough, watchvideo=watchvideo,
                   dollar=coin_text)
    return root


SELECTABLE = ["TANKER TRUCK", "FUEL TRUCK", "HEAVY TANKER", "ROAD TRAIN", "SUPER TANKER"]


def vehicle_select(scene, screens):
    root = screen_canvas(scene, "select", "CHOOSE YOUR VEHICLE", title_size=36)
    hub_button_canvas(root, screens)
    ui_button(root, "MenuBtn", "MENU", [(root, "backlevel")], anchor=(0, 1), position=(300, -TOP_ROW_PX), size=(180, 64))
    cars = []
    for n, name in enumerate(SELECTABLE):
        car = image(root, f"Car{n}", CARD, sprite_name=f"vehicle{n}", active=(n == 0), position=(0, 30),
                    size=(560, 320))
        label(car, "Name", name, font_size=32, colour=INK, position=(0, 125), size=(540, 50))
        cars.append(car)
    lock_main = image(root, "lock_main", SHADE, sprite_name="white", active=False, position=(0, 30), size=(560, 320))
    label(lock_main, "Locked", "LOCKED", font_size=48, stretch=True)
    select1 = ui_button(root, "select1", "START", [(root, "nextlevel")], colour=GREEN, font_size=34,
                        position=(0, -250), size=(260, 72))
    adbutt = ui_button(root, "adbutt", "WATCH AD TO UNLOCK", [(root, "adButton1")], colour=LEAD, font_size=26,
                       active=False, position=(0, -250), size=(360, 72))
    next1 = ui_button(root, "next1", ">", [(root, "next")], font_size=48, position=(380, 30), size=(80, 110))
    back1 = ui_button(root, "back1", "<", [(root, "back")], font_size=48, active=False, position=(-380, 30),
                      size=(80, 110))
    selecterroris = popup(root, "selecterroris", "UNLOCK THE VEHICLES BEFORE THIS ONE FIRST")
    adimage = popup(root, "adimage", "ADVERT NOT READY - CHECK YOUR CONNECTION")
    root.component("select", car=cars[0], car1=cars[1], car2=cars[2], lock_main=lock_main, select1=select1,
                   next1=next1, back1=back1, adbutt=adbutt, car3=cars[3], car4=cars[4],
                   selecterroris=selecterroris, adimage=adimage, ProbeAddress="https://www.example.com/")
    return root


def backdrop(scene):
    """The 3D world behind the interface: a yard with storage tanks."""
    ground = scene.object("Ground", position=(0, -1, 30), scale=(80, 1, 60))
    ground.component("MeshRenderer", primitive="box", color=rgb(0.36, 0.42, 0.34))
    tanks = scene.object("Tanks")
    for n, (x, z, h) in enumerate(((-14, 40, 6), (-6, 46, 8), (4, 44, 7), (13, 38, 5)), 1):
        tank = tanks.child(f"Tank{n}", position=(x, h / 2 - 0.5, z), scale=(6, h / 2, 6))
        tank.component("MeshRenderer", primitive="cylinder", color=rgb(0.85, 0.86, 0.88))
    stack = tanks.child("Chimney", position=(20, 8, 50), scale=(1.2, 9, 1.2))
    stack.component("MeshRenderer", primitive="cylinder", color=rgb(0.6, 0.3, 0.25))


def build():
    scene = Scene(1, "selection screens")
    main_camera = scene.object("Main Camera", tag="MainCamera", position=(0, 4, -12), rotation=(8, 0, 0))
    main_camera.component("Camera", depth=0, fieldOfView=60, farClip=500, cullingMask=-1 ^ (1 << UI_LAYER))
    main_camera.component("AudioListener")
    sun(scene)
    backdrop(scene)
    sprite_camera(scene, (0, 0, -10))

    screens = scene.object("SelectionScreens")
    roots = [level_carousel(scene, screens), level_cards(scene, screens), paged_strip(scene, screens),
             level_map(scene, screens), vehicle_store(scene, screens), vehicle_select(scene, screens)]
    screens.component("SelectionScreens", screens=roots)
    interface.background_music(scene)
    return scene
