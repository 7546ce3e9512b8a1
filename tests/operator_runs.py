"""The operators' runs a tally file carries in its section [Operators] (one key per run, its
figures joined by ";"), for tests that look at the other sections, and at the runs."""

import re

_SECTION = re.compile(rb"^\[Operators\]\r?\n(?:(?!\[).*\r?\n?)*", re.MULTILINE)


def without_runs(content):
    """content without its section of runs."""
    return _SECTION.sub(b"", content)


def runs_of(content):
    """The runs content keeps: their figures by id, as lists of their ";"-joined fields."""
    match = _SECTION.search(content)
    runs = {}
    for line in (match.group(0).splitlines()[1:] if match else []):
        key, _, value = line.partition(b"=")
        if key.strip():
            runs[key.strip().decode()] = value.decode().split(";")
    return runs
