"""The source tree's includes: no loop of files, no layer reaching up, no widgets below the window.

Layers, lowest first: profile and radix; tally; sound and sharing beside program; program;
window. A file includes another by its path from a layer's folder ("history/take_back.h"), or
a neighbour in its own folder by name.
"""

import pathlib
import re
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Each layer and the layers it may include, beside itself and testing/.
LAYERS = {
    "profile": {"radix"},
    "radix": set(),
    "tally": {"profile", "radix"},
    "sound": {"profile", "radix", "tally", "program"},
    "sharing": {"profile", "radix", "tally", "program"},
    "program": {"profile", "radix", "tally"},
    "window": {"profile", "radix", "tally", "program", "sound"},
    "testing": {"profile", "radix"},
}
# Layers that use Qt Core only.
CORE_ONLY = {"profile", "radix", "tally"}
INCLUDE = re.compile(r'^\s*#\s*include\s+([<"])([^">]+)[">]', re.MULTILINE)
WIDGET_MODULES = ("QtWidgets", "QtGui", "QtMultimedia", "QtTextToSpeech", "QtSql")


def sources(root):
    for layer in LAYERS:
        for path in sorted((root / layer).rglob("*")):
            if path.suffix in (".h", ".cpp"):
                yield layer, path


def resolve(root, path, name):
    """The file that an include of name from path reaches, or None (Qt, the system, built)."""
    beside = path.parent / name
    if beside.is_file():
        return beside
    for layer in LAYERS:
        candidate = root / layer / name
        if candidate.is_file():
            return candidate
    return None


def include_graph(root):
    """{file: [(included file, quoted)]} for the files of the layers, and the Qt includes."""
    graph, qt_includes = {}, {}
    for _, path in sources(root):
        text = path.read_text(encoding="utf-8")
        graph[path] = []
        qt_includes[path] = []
        for kind, name in INCLUDE.findall(text):
            target = resolve(root, path, name) if kind == '"' else None
            if target is not None:
                graph[path].append(target)
            elif kind == "<":
                qt_includes[path].append(name)
    return graph, qt_includes


def layer_of(root, path):
    return path.relative_to(root).parts[0]


def cycles(graph):
    """Every loop of includes found by a depth-first walk, each as a list of files."""
    found, state, stack = [], {}, []

    def walk(node):
        state[node] = "open"
        stack.append(node)
        for target in graph.get(node, []):
            if state.get(target) == "open":
                found.append(stack[stack.index(target):] + [target])
            elif target not in state:
                walk(target)
        stack.pop()
        state[node] = "done"

    for node in graph:
        if node not in state:
            walk(node)
    return found


# Private headers of one unit, named for the unit's header: the store's state behind its handle,
# and what the profile store's calls share with its write batch.
PRIVATE_PARTS = {
    "profile/store_state.h": "profile/tally_store.h",
    "profile/write_batch.h": "profile/mRWINI.h",
    "profile/write_batch.cpp": "profile/mRWINI.h",
}


def header_of(path):
    """A source file and its own header are one unit: foo.cpp stands for foo.h."""
    try:
        relative = path.relative_to(ROOT).as_posix()
    except ValueError:
        relative = None
    if relative in PRIVATE_PARTS:
        return ROOT / PRIVATE_PARTS[relative]
    return path.with_suffix(".h") if path.suffix == ".cpp" else path


def unit_graph(graph):
    units = {}
    for path, targets in graph.items():
        unit = header_of(path)
        units.setdefault(unit, set())
        units[unit].update(header_of(t) for t in targets if header_of(t) != unit)
    return {unit: sorted(targets) for unit, targets in units.items()}


class IncludeGraphTest(unittest.TestCase):
    def setUp(self):
        self.graph, self.qt_includes = include_graph(ROOT)

    def names(self, files):
        return " → ".join(str(f.relative_to(ROOT)) for f in files)

    def test_no_loop_of_units(self):
        # A unit is a header with its source: the source including what includes the header
        # is a loop too.
        loops = cycles(unit_graph(self.graph))
        self.assertEqual([], [self.names(loop) for loop in loops])

    def test_no_layer_reaches_up(self):
        wrong = []
        for path, targets in self.graph.items():
            layer = layer_of(ROOT, path)
            for target in targets:
                other = layer_of(ROOT, target)
                allowed = LAYERS[layer] | {layer, "testing"}
                if other not in allowed:
                    wrong.append(self.names([path, target]))
        self.assertEqual([], wrong)

    def test_no_widgets_below_the_window(self):
        wrong = []
        for path, names in self.qt_includes.items():
            if layer_of(ROOT, path) in CORE_ONLY:
                wrong += [f"{path.relative_to(ROOT)}: {n}" for n in names
                          if n.startswith(WIDGET_MODULES) or n in ("QWidget", "QPainter",
                                                                  "QImage", "QApplication")]
        self.assertEqual([], wrong)

    def test_every_quoted_include_is_found(self):
        # An include that reaches nothing would hide an edge from the other tests; generated
        # files (.moc, version.h) are the only ones not in the tree.
        missing = []
        for _, path in sources(ROOT):
            for kind, name in INCLUDE.findall(path.read_text(encoding="utf-8")):
                if kind == '"' and not name.endswith(".moc") and name != "version.h" \
                        and resolve(ROOT, path, name) is None:
                    missing.append(f"{path.relative_to(ROOT)}: {name}")
        self.assertEqual([], missing)


class CheckerTest(unittest.TestCase):
    """The checker itself finds a loop and a layer reaching up in a small tree of its own."""

    def test_finds_a_loop_through_a_source_file(self):
        a_h, a_cpp, b_h = (pathlib.Path(n) for n in ("t/a.h", "t/a.cpp", "t/b.h"))
        graph = {a_h: [], a_cpp: [a_h, b_h], b_h: [a_h]}
        self.assertEqual([[a_h, b_h, a_h]], cycles(unit_graph(graph)))

    def test_no_loop_in_a_chain(self):
        a, b, c = (pathlib.Path(n) for n in ("t/a.h", "t/b.h", "t/c.h"))
        self.assertEqual([], cycles({a: [b], b: [c], c: []}))


if __name__ == "__main__":
    sys.exit(unittest.main())
