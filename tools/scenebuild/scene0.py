"""Scene 0: the main menu.

The menu is drawn by the 2D toolkit's interface camera "SpriteCamera" at 72 reference pixels a
unit, so the 1280x720 screen spans x -8.9..8.9 and y -5..5 around its centre; the name entry is a
canvas bar along the bottom edge. Behind it stands a small 3D refinery. Run build_all.py after
editing.

What MainMenu moves, and where (the numbers are the menu's own):
- "Title" sits at local y 0.5 under "TitleHolder"; the quit dialog lifts it to local y 10.
- "BtnPlay" slides from local x -16 (off the left edge) to local x -8 under "PlayHolder", which
  stands at x 4, so the button rests at x -4; "backBUtton" sends it to world x -10.
- "Experiment" carries the four vehicle cards 14 units apart; one card fills the carousel frame.
- "Quitpanel" waits at y 10 above the screen and drops to y -0.475.
- "BtnOptions" (bottom left) opens the options panel, a canvas over the whole menu (options_panel).
"""

import functools

import interface
from interface import COVER_HEIGHT, COVER_WIDTH, TOP_ROW_Y, UNIT_PIXELS, WHITE, rect
from scenebuild import Scene, rgb

SCREEN = (1280 / UNIT_PIXELS, 720 / UNIT_PIXELS)  # units
CARD_SPACING = 14
QUIT_TRAVEL = 1.4
POLICY_ADDRESS = "https://privacy.example.invalid/refinery-run"
PACKAGE_NAME = "com.example.refineryrun"

# Text colours and surfaces.
INK = rgb(0.08, 0.08, 0.1)
PAPER = rgb(0.96, 0.95, 0.9)
NIGHT = rgb(0.07, 0.12, 0.22, 0.92)
SHADE = rgb(0, 0, 0, 0.55)
GREEN = rgb(0.2, 0.68, 0.3)
RED = rgb(0.8, 0.22, 0.18)
AMBER = rgb(0.96, 0.6, 0.1)
STEEL = rgb(0.35, 0.45, 0.58)

# Drawing order of the 2D layer, back to front.
MENU, QUIT, PRIVACY, CONSENT, CONSENT_PRIVACY = 0, 10, 20, 30, 40


# The menu's objects stay on the default layer; its plain sprites are panels.
place = functools.partial(interface.place, layer=None)
sprite = functools.partial(interface.sprite, sprite_name="panel", layer=None)


def label(parent, name, text, height, color, depth, position=(0, 0), anchor="MiddleCenter", alignment="Center"):
    """A text mesh whose line is `height` units tall."""
    o = place(parent, name, position)
    o.component("TextMesh", text=text, fontSize=32, characterSize=round(height / 32, 5), color=color,
                depth=depth, anchor=anchor, alignment=alignment)
    return o


def button(parent, name, text, size, color, depth, target, operation, position=(0, 0), argument=None,
           text_color=WHITE, **options):
    o = sprite(parent, name, position, size, color, depth, sprite_name="button", **options)
    binding = [target, operation] if argument is None else [target, operation, argument]
    o.component("Button", onRelease=[binding], depth=depth)
    if text:
        label(o, "Label", text, min(size[1] * 0.5, 0.6), text_color, depth + 1)
    return o


def blocker(parent, name, depth, active=True, height=COVER_HEIGHT, position=(0, 0)):
    """A full-screen shade with a button that takes every press behind a dialog."""
    o = sprite(parent, name, position, (COVER_WIDTH, height), SHADE, depth, active=active)
    o.component("Button", depth=depth)
    return o


def text_lines(parent, lines, top, height, color, depth, gap=1.35):
    for i, line in enumerate(lines):
        label(parent, f"Line{i + 1}", line, height, color, depth, position=(0, top - i * height * gap))


def notice(parent, blocker_name, box_name, size, depth, heading, heading_y, lines, lines_top, active=True):
    """A paper box of text over a blocker; returns both. Its buttons go on the box, at depth + 2."""
    shade = blocker(parent, blocker_name, depth, active=active)
    box = sprite(parent, box_name, (0, 0), size, PAPER, depth + 1, active=active)
    label(box, "Heading", heading, 0.55, INK, depth + 2, position=(0, heading_y))
    text_lines(box, lines, lines_top, 0.32, INK, depth + 2)
    return shade, box


def backdrop(scene):
    """A refinery yard under a clear sky, seen by the 3D camera behind the interface."""
    scene.object("Main Camera", tag="MainCamera", position=(0, 4, -16), rotation=(8, 0, 0)).component(
        "Camera", fieldOfView=50, clearMode="solidColor", background=rgb(0.55, 0.72, 0.9), depth=0)
    interface.sun(scene, intensity=1.1, color=rgb(1, 0.96, 0.88))
    yard = scene.object("Backdrop")
    yard.child("Ground", scale=(60, 1, 60)).component("MeshRenderer", primitive="plane",
                                                      color=rgb(0.62, 0.58, 0.48))
    yard.child("Road", position=(0, 0.02, 2), scale=(60, 0.02, 5)).component("MeshRenderer", primitive="box",
                                                                             color=rgb(0.25, 0.25, 0.27))
    for i, (x, z, r, h) in enumerate([(-9, 14, 3.2, 3.5), (-4, 16, 2.6, 3), (7, 15, 3.6, 4), (12, 18, 2.4, 2.5)]):
        yard.child(f"Tank{i + 1}", position=(x, h / 2, z), scale=(r, h / 2, r)).component(
            "MeshRenderer", primitive="cylinder", color=rgb(0.88, 0.88, 0.85))
    yard.child("Chimney", position=(2, 5, 20), scale=(0.9, 5, 0.9)).component(
        "MeshRenderer", primitive="cylinder", color=rgb(0.7, 0.3, 0.25))
    yard.child("Pipe", position=(-6.5, 2.5, 15), rotation=(0, 0, 90), scale=(0.4, 2.6, 0.4)).component(
        "MeshRenderer", primitive="cylinder", color=rgb(0.5, 0.5, 0.52))
    return yard


def build():
    scene = Scene(0, "main menu")
    yard = backdrop(scene)

    # The advert wrapper comes before the dispatcher, so it exists on the dispatcher's first frame.
    scene.object("MobAdsNetwork", survives_loads=True).component(
        "MobAdsNetwork", PackageName=PACKAGE_NAME,
        InterstitialIds=["test-interstitial-1", "test-interstitial-2", "test-interstitial-3"])
    scene.object("AdsManager", survives_loads=True).component("AdsManager")
    # The first-run level locks must exist before a selection screen reads them.
    scene.object("LockInApps").component("LockInApps")

    ui = scene.object("SpriteCamera")
    ui.component("SpritePlane", unitPixels=UNIT_PIXELS).component("FitToScreenWidth")
    ui.component("Camera", orthographic=True, orthographicSize=SCREEN[1] / 2, clearMode="depthOnly",
                 cullingMask=0, depth=1)

    menu = scene.object("MainMenu")

    # ---- title ----
    title_holder = scene.object("TitleHolder", position=(0, 3, 0))
    title = title_holder.child("Title", position=(0, 0.5, 0))
    title.component("TextMesh", text="REFINERY RUN", fontSize=64, characterSize=0.021, color=AMBER,
                    depth=MENU + 2, anchor="MiddleCenter", alignment="Center")
    label(title, "Subtitle", "Oil supply missions", 0.45, WHITE, MENU + 2, position=(0, -0.95))

    # ---- play button ----
    play_holder = scene.object("PlayHolder", position=(4, -1.4, 0))
    play = button(play_holder, "BtnPlay", "PLAY", (3.6, 1.4), GREEN, MENU + 3, menu, "PlayBtnUp",
                  position=(-16, 0))
    sprite(play, "PlayGlow", (0, 0), (1.3, 0.5), rgb(1, 0.9, 0.4, 0.45), MENU + 2, sprite_name="glow").component("timescale")

    # ---- vehicle carousel ----
    carousel_x, carousel_y = 4.2, -1.4
    frame = sprite(scene, "CarouselFrame", (carousel_x, carousel_y), (7.4, 4.3), NIGHT, MENU, sprite_name="frame")
    label(frame, "Heading", "Choose your vehicle", 0.42, WHITE, MENU + 1, position=(0, 1.75))
    # A turning wheel beside the heading; the frame never moves, so the spin is its own.
    sprite(frame, "Wheel", (-2.75, 1.75), (0.5, 0.5), AMBER, MENU + 1, sprite_name="gear").component(
        "loadingrota")
    row = scene.object("Experiment", position=(carousel_x, carousel_y - 0.2, 0))
    vehicles = [("Tanker Truck", rgb(0.85, 0.3, 0.2)), ("Trailer Truck", rgb(0.2, 0.45, 0.8)),
                ("Locomotive", rgb(0.3, 0.6, 0.35)), ("Cargo Ship", rgb(0.55, 0.4, 0.7))]
    cards = []
    for i, (name, color) in enumerate(vehicles):
        card = button(row, f"Car{i + 1}", None, (4.4, 3.0), PAPER, MENU + 1, menu, f"car{i + 1}",
                      position=(i * CARD_SPACING, 0))
        sprite(card, "Picture", (0, 0.45), (3.4, 1.6), color, MENU + 2, sprite_name=f"vehicle{i + 1}")
        label(card, "Name", name, 0.42, INK, MENU + 2, position=(0, -1.0))
        cards.append(card)
    # The arrows breathe, so that a new player sees the carousel turns.
    button(scene, "LeftArrow", "<", (0.8, 1.4), AMBER, MENU + 3, menu, "leftArrow",
           position=(carousel_x - 3.2, carousel_y - 0.2)).component("ArrowEffect")
    button(scene, "RightArrow", ">", (0.8, 1.4), AMBER, MENU + 3, menu, "rightArrow",
           position=(carousel_x + 3.2, carousel_y - 0.2)).component("ArrowEffect")

    # ---- corner buttons: below the strip a top banner advert takes ----
    button(scene, "BtnQuit", "QUIT", (1.8, 0.8), RED, MENU + 3, menu, "Exit",
           position=(-SCREEN[0] / 2 + 1.1, TOP_ROW_Y))

    # ---- quit dialog: waits above the screen ----
    # The menu moves the panel between local y 10 (waiting) and -0.475 (down). Its holder stretches
    # those steps by QUIT_TRAVEL (the panel undoes the stretch for what it carries), so that waiting
    # it stands high enough for its shade, tall enough to cover a 4:3 window when down, to be
    # wholly above the screen; down it stands at y -0.475 as ever.
    holder = place(scene, "QuitHolder", (0, -0.475 * (1 - QUIT_TRAVEL)), scale=(QUIT_TRAVEL, QUIT_TRAVEL, 1))
    quit_panel = sprite(holder, "Quitpanel", (0, 10), (8, 4.2), NIGHT, QUIT,
                        scale=(1 / QUIT_TRAVEL, 1 / QUIT_TRAVEL, 1))
    quit_panel.component("AudioSource", clip="warning", playOnAwake=False, volume=0.8)
    # A shade that travels with the panel and takes every press behind it while the dialog is down,
    # centred on the screen then.
    blocker(quit_panel, "QuitBlocker", QUIT - 1, position=(0, 0.475))
    text_lines(quit_panel, ["Leaving the refinery?", "Do you want to quit the game?"], 1.1, 0.45, WHITE, QUIT + 1)
    button(quit_panel, "BtnYes", "YES", (2.6, 1.1), RED, QUIT + 1, menu, "quit_Yes", position=(-1.8, -1.0))
    button(quit_panel, "BtnNo", "NO", (2.6, 1.1), GREEN, QUIT + 1, menu, "quit_No", position=(1.8, -1.0))

    menu.component("MainMenu", menuPanel=[title_holder, play_holder, frame], busOrder=cards, bgs=[yard],
                   quit_Panel=[quit_panel])

    # ---- privacy notice ----
    privacy = scene.object("privacyPolicy")
    privacy_button = button(scene, "PrivacyBtn", "PRIVACY", (2.0, 0.8), STEEL, MENU + 3, privacy, "OnPressPrivacy",
                            position=(SCREEN[0] / 2 - 1.2, TOP_ROW_Y))
    collider, panel = notice(privacy, "PrivacyCollider", "Privacy", (10.5, 5.6), PRIVACY, "Privacy Policy", 2.2,
                             ["Refinery Run keeps your progress and settings on this device.",
                              "Adverts in the game come from an advert service that may use",
                              "data from this device. Read how in our privacy policy."], 1.25, active=False)
    button(panel, "BtnPrivacyLink", "Read the policy", (3.6, 0.9), STEEL, PRIVACY + 2, privacy, "OpenUrl",
           position=(-2.1, -1.9), argument=POLICY_ADDRESS)
    button(panel, "BtnPrivacyAccept", "Accept", (3.6, 0.9), GREEN, PRIVACY + 2, privacy, "Accept",
           position=(2.1, -1.9))
    privacy.component("privacyPolicy", Privacy=panel, PrivacyCollider=collider, PrivacyBtn=privacy_button,
                      PolicyAddress=POLICY_ADDRESS)

    # ---- consent question: over everything until it is answered ----
    consent = scene.object("ConcentAndPolicy")
    consent_panel = consent.child("ConsentPanel", active=False)
    _, box = notice(consent_panel, "ConsentBlocker", "ConsentBox", (11, 5.8), CONSENT, "Adverts that suit you", 2.3,
                    ["Adverts keep Refinery Run free to play.",
                     "May our advert partners use data from this device",
                     "to show adverts that suit you? You can play either way."], 1.35)
    button(box, "BtnConsentAccept", "Yes, allow", (3.0, 0.9), GREEN, CONSENT + 2, consent, "Accept",
           position=(-3.3, -1.9))
    button(box, "BtnConsentDecline", "No, thanks", (3.0, 0.9), RED, CONSENT + 2, consent, "Decline",
           position=(0, -1.9))
    button(box, "BtnConsentPrivacy", "Privacy", (3.0, 0.9), STEEL, CONSENT + 2, consent, "ShowPrivacy",
           position=(3.3, -1.9))
    consent_privacy = consent.child("ConsentPrivacyPanel", active=False)
    _, box = notice(consent_privacy, "Blocker", "Box", (10.5, 5.2), CONSENT_PRIVACY, "Privacy", 2.0,
                    ["With your consent the advert service may use an advert",
                     "identifier of this device to choose adverts. Without it you",
                     "see adverts all the same, chosen without that identifier."], 1.0)
    button(box, "BtnPrivacyOkay", "OK", (2.6, 0.9), GREEN, CONSENT_PRIVACY + 2, consent, "PrivacyOkay",
           position=(0, -1.8))
    consent.component("ConcentAndPolicy", consentPanel=consent_panel, privacyPanel=consent_privacy)

    # ---- name entry: a canvas bar along the bottom edge ----
    entry = scene.object("textfield")
    entry.component("Canvas", sortOrder=0, referenceResolution=[1280, 720], matchWidthOrHeight=0.5)
    entry.component("FitToScreenWidth")
    bar = entry.child("NameBar")
    rect(bar, anchor=(0.5, 0), pivot=(0.5, 0), size=(780, 76), position=(0, 14))
    bar.component("UiImage", spriteName="panel", color=rgb(1, 1, 1, 0.88))
    prompt = bar.child("NamePrompt")
    rect(prompt, anchor=(0, 0.5), pivot=(0, 0.5), size=(220, 40), position=(20, 0))
    # Black: a refused name turns the prompt red for a while, then black again.
    prompt.component("UiText", text="Your driver name", fontSize=24, color=rgb(0, 0, 0), alignment="MiddleLeft")
    field = bar.child("NameField")
    rect(field, anchor=(0, 0.5), pivot=(0, 0.5), size=(360, 48), position=(250, 0))
    field.component("UiImage", spriteName="field", color=WHITE)
    field.component("InputField", characterLimit=64, placeholder="Type a name")
    ok = bar.child("ok")
    rect(ok, anchor=(1, 0.5), pivot=(1, 0.5), size=(130, 52), position=(-20, 0))
    ok.component("UiImage", spriteName="button", color=GREEN)
    ok.component("UiButton", onClick=[[entry, "Play"]])
    ok_label = ok.child("Label")
    ok_label.component("UiText", text="DRIVE", fontSize=24, color=WHITE, alignment="MiddleCenter")
    entry.component("textfield", name=field, okbutton=ok, text1=prompt)

    options_panel(scene)
    interface.background_music(scene)
    return scene


# ---- options panel: its own canvas above the name bar's, so its shade takes every press behind it ----

OPTIONS_SORT_ORDER = 10
OPTIONS_BOX = rgb(0.07, 0.12, 0.22)  # the dialogs' night blue, opaque: the title would show through


def canvas_text(parent, name, words, size, position, font_size, color=WHITE, anchor=(0.5, 0.5), alignment="MiddleCenter"):
    o = parent.child(name)
    rect(o, anchor=anchor, size=size, position=position)
    o.component("UiText", text=words, fontSize=font_size, color=color, alignment=alignment)
    return o


def canvas_button(parent, name, caption, size, position, color, target, operation):
    """A canvas button; returns its caption's text object (the panel rewrites some captions)."""
    o = parent.child(name)
    rect(o, size=size, position=position)
    o.component("UiImage", spriteName="button", color=color)
    o.component("UiButton", onClick=[[target, operation]])
    return canvas_text(o, "Label", caption, size, (0, 0), 24)


def canvas_shade(parent, name):
    o = parent.child(name)
    rect(o, stretch=True)
    o.component("UiImage", spriteName="panel", color=SHADE)
    return o


def options_panel(scene):
    """The OPTIONS button of the menu and its panel: three volume sliders, three switches, the reset
    of the progress behind a confirmation, and CLOSE."""
    options = scene.object("Options")
    button(scene, "BtnOptions", "OPTIONS", (2.4, 0.8), STEEL, MENU + 3, options, "Open",
           position=(-SCREEN[0] / 2 + 1.4, -SCREEN[1] / 2 + 0.75))

    panel = options.child("OptionsPanel", active=False)
    panel.component("Canvas", sortOrder=OPTIONS_SORT_ORDER, referenceResolution=[1280, 720], matchWidthOrHeight=0.5)
    # Sized by the window's height on wide windows, so the box stays below the banner advert.
    panel.component("FitToScreenWidth")
    canvas_shade(panel, "OptionsShade")
    box = panel.child("OptionsBox")
    rect(box, size=(760, 560))
    box.component("UiImage", spriteName="panel", color=OPTIONS_BOX)
    canvas_text(box, "Heading", "Options", (600, 60), (0, 230), 40, color=AMBER)

    sliders = {}
    for i, (name, caption, operation) in enumerate([("MasterVolume", "Master volume", "MasterVolume"),
                                                    ("MusicVolume", "Music volume", "MusicVolume"),
                                                    ("EffectsVolume", "Effects volume", "EffectsVolume")]):
        y = 140 - i * 70
        canvas_text(box, f"{name}Label", caption, (260, 44), (-210, y), 26, alignment="MiddleLeft")
        slider = box.child(name)
        rect(slider, size=(380, 40), position=(120, y))
        slider.component("Slider", value=1, onValueChanged=[[options, operation]])
        sliders[name] = slider

    switches = {}
    for i, (name, caption, operation) in enumerate([("BtnSteering", "Steering: wheel", "Steering"),
                                                    ("BtnShadows", "Shadows: on", "Shadows"),
                                                    ("BtnFullScreen", "Full screen: off", "FullScreen")]):
        switches[name] = canvas_button(box, name, caption, (220, 64), (-235 + i * 235, -80), STEEL, options, operation)

    canvas_button(box, "BtnResetProgress", "Reset progress", (260, 64), (-150, -200), RED, options, "ResetProgress")
    canvas_button(box, "BtnOptionsClose", "CLOSE", (260, 64), (150, -200), GREEN, options, "Close")

    confirm = panel.child("ResetConfirm", active=False)
    canvas_shade(confirm, "ResetShade")
    confirm_box = confirm.child("ResetBox")
    rect(confirm_box, size=(600, 280))
    confirm_box.component("UiImage", spriteName="panel", color=PAPER)
    canvas_text(confirm_box, "Question", "Reset all progress?", (560, 50), (0, 80), 32, color=INK)
    canvas_text(confirm_box, "Detail", "Missions 2 to 17 lock again.", (560, 40), (0, 25), 24, color=INK)
    canvas_button(confirm_box, "BtnResetYes", "RESET", (220, 64), (-130, -75), RED, options, "ResetYes")
    canvas_button(confirm_box, "BtnResetNo", "KEEP", (220, 64), (130, -75), GREEN, options, "ResetNo")

    options.component("OptionsPanel", panel=panel, resetConfirm=confirm, masterVolume=sliders["MasterVolume"],
                      musicVolume=sliders["MusicVolume"], effectsVolume=sliders["EffectsVolume"],
                      steeringText=switches["BtnSteering"], shadowsText=switches["BtnShadows"],
                      fullScreenText=switches["BtnFullScreen"])
