"""Scene descriptions in plain Python, written out as the game's scene files.

A description declares objects, their children and components, and refers to other objects by
the Python variable that holds them; the builder turns those into reference paths. The output is
deterministic (same description, same bytes) and pretty-printed, so diffs of content stay small.

    from scenebuild import Scene, rgb

    scene = Scene(2, "mission world")
    gameplay = scene.object("GamePlay")
    timer = gameplay.child("Timer", position=(0, 1, 0))
    gameplay.component("TimeHandler", timer=timer, check=False)
    scene.object("Ground", scale=(50, 1, 50))

Field values: numbers, texts, True/False, None (no reference), tuples or lists (arrays, vectors
and colours), an Obj (a reference to that object), dictionaries with text keys (keyed values) and
lists of those. The format is described in content/README.md. Standard library only.
"""

import json
import math
import re

__all__ = ["Scene", "Obj", "rgb", "ScenebuildError"]

_WIDTH = 100  # values that fit on a line of this width are written on one line


class ScenebuildError(Exception):
    pass


def rgb(r, g, b, a=None):
    """A colour, each channel 0..1; alpha is left out (opaque) unless given."""
    channels = [r, g, b] if a is None else [r, g, b, a]
    for c in channels:
        if not isinstance(c, (int, float)) or isinstance(c, bool) or not 0 <= c <= 1:
            raise ScenebuildError(f"colour channels are numbers from 0 to 1, not {c!r}")
    return tuple(channels)


def _vector(what, value):
    if value is None:
        return None
    if (not isinstance(value, (tuple, list)) or len(value) != 3
            or not all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in value)):
        raise ScenebuildError(f"{what} must be three numbers, not {value!r}")
    return list(value)


class Obj:
    """A scene object. Make top-level ones with Scene.object and children with Obj.child."""

    def __init__(self, name, *, tag=None, layer=None, active=True, position=None, rotation=None,
                 scale=None, survives_loads=False):
        if not isinstance(name, str) or not name:
            raise ScenebuildError(f"an object needs a non-empty name, not {name!r}")
        if "/" in name:
            raise ScenebuildError(f"object name {name!r}: '/' separates path segments")
        self.name = name
        self.tag = tag
        self.layer = layer
        self.active = active
        self.position = _vector(f"{name}: position", position)
        self.rotation = _vector(f"{name}: rotation", rotation)  # Euler degrees
        self.scale = _vector(f"{name}: scale", scale)
        self.survives_loads = survives_loads
        self.parent = None
        self.scene = None
        self.children = []
        self.components = []

    def child(self, name, **options):
        """Adds a new child object and returns it."""
        return self.add(Obj(name, **options))

    def add(self, child):
        """Adds an object made elsewhere as the last child; returns the child."""
        if child.parent is not None or child.scene is not None:
            raise ScenebuildError(f"{child.name} already has a place in a scene")
        child.parent = self
        self.children.append(child)
        return child

    def component(self, type, fields=None, **more):
        """Adds a component of the named class with field values; returns the object, so calls
        chain. Field names that are Python keywords go in the `fields` dictionary."""
        if not isinstance(type, str) or not type:
            raise ScenebuildError(f"{self.name}: a component needs its class name")
        values = dict(fields or {})
        values.update(more)
        if "type" in values:
            raise ScenebuildError(f"{self.name}: {type}: 'type' names the class; no field can be called so")
        self.components.append((type, values))
        return self

    def top(self):
        o = self
        while o.parent is not None:
            o = o.parent
        return o

    def path(self):
        """The reference path: names from the top, with #N where a name repeats among siblings."""
        segments = []
        o = self
        while o is not None:
            siblings = o.parent.children if o.parent is not None else (o.scene.objects if o.scene else [o])
            same = [s for s in siblings if s.name == o.name]
            segment = o.name
            # A name ending in "#<digits>" would read as an index: give it its own.
            if len(same) > 1 or re.search(r"#[0-9]+$", o.name):
                segment += "#" + str(next(i for i, s in enumerate(same, 1) if s is o))
            segments.append(segment)
            o = o.parent
        return "/".join(reversed(segments))

    def __repr__(self):
        return f"Obj({self.path()!r})"


class Scene:
    def __init__(self, index, name):
        if not isinstance(index, int) or index < 0:
            raise ScenebuildError(f"a scene index is a whole number from 0, not {index!r}")
        self.index = index
        self.name = name
        self.objects = []

    def object(self, name, **options):
        """Adds a new top-level object and returns it."""
        return self.add(Obj(name, **options))

    def add(self, obj):
        if obj.parent is not None or obj.scene is not None:
            raise ScenebuildError(f"{obj.name} already has a place in a scene")
        obj.scene = self
        self.objects.append(obj)
        return obj

    @property
    def file_name(self):
        return f"scene{self.index}.json"

    # ---- output ----

    def document(self):
        return {"scene": self.index, "name": self.name, "objects": [self._object(o) for o in self.objects]}

    def text(self):
        return _emit(_SceneObject(self.document()), 0) + "\n"

    def _object(self, o):
        if o.survives_loads and o.parent is not None:
            raise ScenebuildError(f"{o.path()}: only a top-level object can survive loads")
        out = {"name": o.name}
        if o.tag is not None:
            out["tag"] = o.tag
        if o.layer is not None:
            out["layer"] = o.layer
        if not o.active:
            out["active"] = False
        if o.survives_loads:
            out["survivesLoads"] = True
        for key in ("position", "rotation", "scale"):
            if getattr(o, key) is not None:
                out[key] = getattr(o, key)
        if o.components:
            out["components"] = [self._component(o, t, v) for t, v in o.components]
        if o.children:
            out["children"] = [self._object(c) for c in o.children]
        return _SceneObject(out)

    def _component(self, o, type, values):
        out = {"type": type}
        for name, value in values.items():
            out[name] = self._value(f"{o.path()}: {type}.{name}", value)
        return out

    def _value(self, where, v):
        if v is None or isinstance(v, (bool, str)):
            return v
        if isinstance(v, (int, float)):
            if isinstance(v, float) and not math.isfinite(v):
                raise ScenebuildError(f"{where}: {v} is not a number a scene file can hold")
            return v
        if isinstance(v, Obj):
            if v.top().scene is not self:
                raise ScenebuildError(f"{where}: refers to {v.name}, which is not in scene {self.index}")
            return {"ref": v.path()}
        if isinstance(v, (list, tuple)):
            return [self._value(f"{where}[{i}]", e) for i, e in enumerate(v)]
        if isinstance(v, dict):
            # A keyed value such as {"waypoint": 3, "call": [...]}; a lone "ref" key is a reference.
            if any(not isinstance(k, str) for k in v) or set(v) == {"ref"}:
                raise ScenebuildError(f"{where}: a keyed value needs text keys other than a lone 'ref'")
            return {k: self._value(f"{where}.{k}", e) for k, e in v.items()}
        raise ScenebuildError(f"{where}: cannot write a value of type {type(v).__name__}")


class _SceneObject(dict):
    """A scene object in the output: always written over several lines."""


def _emit(value, indent, column=None):
    """JSON text of value whose first line starts at `column` and whose block lines at `indent`."""
    column = indent if column is None else column
    if not isinstance(value, _SceneObject) and not _holds_object(value):
        inline = json.dumps(value, ensure_ascii=False, separators=(", ", ": "), allow_nan=False)
        if column + len(inline) <= _WIDTH or not isinstance(value, (dict, list)):
            return inline
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = []
        for k, v in value.items():
            key = json.dumps(k, ensure_ascii=False) + ": "
            items.append(pad + key + _emit(v, indent + 2, indent + 2 + len(key)))
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if not value:
        return "[]"
    items = [pad + _emit(v, indent + 2) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def _holds_object(value):
    if isinstance(value, _SceneObject):
        return True
    if isinstance(value, dict):
        return any(_holds_object(v) for v in value.values())
    if isinstance(value, list):
        return any(_holds_object(v) for v in value)
    return False
