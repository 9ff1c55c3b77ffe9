"""Interface pieces the scene descriptions share: 2D toolkit sprites, texts and buttons, canvas
rectangles, labels and buttons, the interface camera and the sun.

The 2D toolkit draws at 72 reference pixels a unit, so the 1280x720 screen spans x -8.9..8.9 and
y -5..5; canvases use 1280x720 reference pixels. Field order is part of the output, so each helper
writes its fields in one fixed order.
"""

from scenebuild import Scene, rgb

UI_LAYER = 5
UNIT_PIXELS = 72
# Full-screen shades and backdrops are this large, so that they cover a 21:9 window and a 4:3 one,
# on which the 2D layout is shown at 3/4 of its size.
COVER_WIDTH, COVER_HEIGHT = 10 * 21 / 9 + 0.6, 10 * 4 / 3 + 0.2
PX = 1 / UNIT_PIXELS  # one reference pixel in interface units (text sizes are given in pixels)

# The top banner advert (a smart banner) takes a band 50 reference pixels high across the top of
# every menu screen. The screens' top rows stand below it: 2D toolkit rows centred at TOP_ROW_Y
# (units), canvas rows centred TOP_ROW_PX below the top edge (reference pixels), far enough that a
# 4:3 window, on which the canvas shrinks with the width and the banner keeps its height, still
# leaves a gap between them.
BANNER_PIXELS = 50
TOP_ROW_Y = 5 - 0.6 - BANNER_PIXELS / UNIT_PIXELS
TOP_ROW_PX = BANNER_PIXELS + 55

WHITE = rgb(1, 1, 1)
BUTTON = rgb(0.95, 0.62, 0.10)
GREEN = rgb(0.25, 0.70, 0.30)
RED = rgb(0.80, 0.20, 0.18)


def place(parent, name, position, *, layer=UI_LAYER, **options):
    """A new object at (x, y) under `parent`, an object or the scene itself."""
    add = parent.object if isinstance(parent, Scene) else parent.child
    return add(name, position=(position[0], position[1], 0), layer=layer, **options)


# ---- 2D toolkit ----

def sprite(parent, name, position, size, colour, depth, *, sprite_name="rounded", layer=UI_LAYER, **options):
    o = place(parent, name, position, layer=layer, **options)
    o.component("Sprite", spriteName=sprite_name, size=size, color=colour, depth=depth)
    return o


def text(parent, name, position, words, depth, *, font_size=32, colour=WHITE, anchor="MiddleCenter",
         alignment="Center"):
    o = place(parent, name, position)
    o.component("TextMesh", text=words, fontSize=font_size, characterSize=PX, anchor=anchor,
                alignment=alignment, color=colour, depth=depth)
    return o


def button(parent, name, position, caption, depth, bindings=(), *, size=(2.8, 0.8), colour=BUTTON, font_size=28,
           caption_colour=WHITE, enabled=None, **options):
    """A sprite with a pressable area and a caption; `bindings` are (target, operation[, arg]).
    `enabled` is written only when given."""
    o = sprite(parent, name, position, size, colour, depth, **options)
    fields = {}
    if enabled is not None:
        fields["enabled"] = enabled
    if bindings:
        fields["onRelease"] = [list(b) for b in bindings]
    o.component("Button", **fields)
    text(o, "Caption", (0, 0), caption, depth + 1, font_size=font_size, colour=caption_colour)
    return o


def sprite_camera(scene, position):
    """The orthographic camera that draws the 2D toolkit's layer over the 3D view."""
    o = scene.object("SpriteCamera", position=position, layer=UI_LAYER)
    o.component("Camera", depth=10, orthographic=True, orthographicSize=5, clearMode="depthOnly",
                cullingMask=1 << UI_LAYER)
    o.component("SpritePlane", unitPixels=UNIT_PIXELS)
    # Narrower windows than 16:9 see the whole layout, smaller.
    o.component("FitToScreenWidth")
    return o


def background_music(scene):
    """The background music: every scene holds the holder, and the first one met keeps playing
    through scene loads while the later scenes' copies remove themselves (BgSoundController). Its
    source is in the music group, so the options' music volume sets how loud it is. The holder
    comes before the source, so a copy is gone before its source could start."""
    o = scene.object("BgSound")
    o.component("BgSoundController")
    o.component("AudioSource", clip="music", loop=True, playOnAwake=True, volume=0.45, group="music")
    return o


def sun(scene, *, intensity=1.0, color=None):
    fields = dict(lightType="directional", intensity=intensity)
    if color is not None:
        fields["color"] = color
    fields["shadows"] = "soft"
    return scene.object("Directional Light", rotation=(50, -30, 0)).component("Light", **fields)


# ---- canvas ----

def rect(o, *, anchor=(0.5, 0.5), position=(0, 0), size=(100, 100), pivot=None, stretch=False):
    if stretch:
        o.component("CanvasRect", anchorMin=(0, 0), anchorMax=(1, 1), sizeDelta=(0, 0), anchoredPosition=(0, 0))
        return o
    fields = dict(anchorMin=anchor, anchorMax=anchor)
    if pivot is not None:
        fields["pivot"] = pivot
    fields.update(sizeDelta=size, anchoredPosition=position)
    o.component("CanvasRect", **fields)
    return o


def fill_gauge(canvas, name, fill_name, caption, colour):
    """A filling gauge at the top of a canvas, switched off until its stage shows it: a dark bar,
    its fill (an image whose fill amount the stage raises) and a caption. Returns the
    gauge and its fill."""
    gauge = canvas.child(name, layer=UI_LAYER, active=False)
    rect(gauge, anchor=(0.5, 1), position=(0, -150), size=(420, 60))
    gauge.component("UiImage", spriteName="white", color=(0.1, 0.1, 0.1, 0.8))
    fill = gauge.child(fill_name, layer=UI_LAYER)
    rect(fill, anchor=(0.5, 0.5), size=(400, 40))
    fill.component("UiImage", spriteName="white", color=colour, fillAmount=0, fillMethod="Horizontal")
    label = gauge.child("Caption", layer=UI_LAYER)
    rect(label, stretch=True)
    label.component("UiText", text=caption, fontSize=26, alignment="MiddleCenter", color=WHITE,
                    raycastTarget=False)
    return gauge, fill


def health_bar(parent, name, position, size, back_colour, fill_colour, caption=None):
    """A bar of health on a canvas: a dark back `name`Back and its fill `name` (an image whose fill
    amount the behaviour lowers), full at the start, with whose bar it is written over it when a
    caption is given. Returns the fill."""
    back = parent.child(f"{name}Back", layer=UI_LAYER)
    rect(back, position=position, size=size)
    back.component("UiImage", spriteName="white", color=back_colour, raycastTarget=False)
    fill = back.child(name, layer=UI_LAYER)
    rect(fill, stretch=True)
    fill.component("UiImage", spriteName="white", color=fill_colour, fillMethod="Horizontal", fillAmount=1,
                   raycastTarget=False)
    if caption:
        label = back.child("Caption", layer=UI_LAYER)
        rect(label, stretch=True)
        label.component("UiText", text=caption, fontSize=int(size[1] * 0.8), alignment="MiddleCenter", color=WHITE,
                        raycastTarget=False)
    return fill
