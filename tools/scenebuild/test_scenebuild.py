"""Tests of the scene builder: python3 -B -m unittest discover -s tools/scenebuild"""

import json
import unittest

from scenebuild import Scene, ScenebuildError, rgb


def sample():
    scene = Scene(2, "mission world")
    gameplay = scene.object("GamePlay", tag="Player", position=(1, 2, 3))
    cars = scene.object("Cars")
    first, second = cars.child("Car"), cars.child("Car", active=False)
    timer = gameplay.child("Timer")
    gameplay.component("GameController", cars=[first, second, None], timer=timer, tint=rgb(1, 0.5, 0),
                       fields={"from": 1})
    scene.object("Keeper", survives_loads=True)
    lap = scene.object("Lap#2")
    gameplay.component("Lapper", lap=lap)
    return scene


class ScenebuildTest(unittest.TestCase):
    def test_document_holds_objects_components_and_reference_paths(self):
        doc = json.loads(sample().text())
        self.assertEqual(doc["scene"], 2)
        gameplay, cars, keeper, _ = doc["objects"]
        self.assertEqual(gameplay["position"], [1, 2, 3])
        self.assertEqual(gameplay["tag"], "Player")
        self.assertEqual(gameplay["components"][0], {
            "type": "GameController", "from": 1,
            "cars": [{"ref": "Cars/Car#1"}, {"ref": "Cars/Car#2"}, None],
            "timer": {"ref": "GamePlay/Timer"}, "tint": [1, 0.5, 0]})
        self.assertEqual(gameplay["components"][1], {"type": "Lapper", "lap": {"ref": "Lap#2#1"}})
        self.assertEqual(cars["children"][1], {"name": "Car", "active": False})
        self.assertEqual(keeper, {"name": "Keeper", "survivesLoads": True})

    def test_output_is_deterministic_and_ends_with_a_newline(self):
        a, b = sample().text(), sample().text()
        self.assertEqual(a, b)
        self.assertTrue(a.endswith("}\n"))
        self.assertIn('"position": [1, 2, 3]', a)

    def test_mistakes_are_caught_when_building(self):
        other = Scene(1, "other").object("Elsewhere")
        cases = {
            "reference outside the scene": lambda s: s.object("A").component("X", target=other),
            "vector of two": lambda s: s.object("A", position=(1, 2)),
            "slash in a name": lambda s: s.object("A/B"),
            "empty name": lambda s: s.object(""),
            "not a number": lambda s: s.object("A").component("X", speed=float("nan")),
            "survivor below the top": lambda s: s.object("A").child("B", survives_loads=True),
            "field named type": lambda s: s.object("A").component("X", fields={"type": 1}),
            "colour out of range": lambda s: s.object("A").component("X", tint=rgb(2, 0, 0)),
            "unknown value": lambda s: s.object("A").component("X", v=object()),
        }
        for what, make in cases.items():
            with self.subTest(what):
                scene = Scene(0, "t")
                with self.assertRaises(ScenebuildError):
                    make(scene)
                    scene.text()


if __name__ == "__main__":
    unittest.main()
