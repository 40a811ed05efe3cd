#!/usr/bin/env python3
"""Checks the include arrow of module/, host/ and app/.

    app -> module -> module/frame <- host

- module/frame, the host contract, includes only itself;
- a module file includes only module files (never host/ or app/), and a
  subsystem includes its own folder and the subsystems below it, in the
  order of SUBSYSTEMS;
- host/ includes only the contract (module/frame) and itself, never the
  kernel or a subsystem, never app/;
- app/ includes the contract, host/ and itself, never the module's insides.

Each include line "..." is checked; a broken rule is reported as
file:line with the rule, and the exit code is 1. The build enforces the
coarse part too (per-target include roots); this check adds the order of
the subsystems and names the rule.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Lowest first: a subsystem may include the ones before it. intrastat is
# not there yet.
SUBSYSTEMS = [
    "frame",
    "kernel",
    "exchange",
    "import",
    "documents",
    "inspect",
    "xml",
    "intrastat",
    "fieldchooser",
    "wizard",
    "exports",
]
RANK = {name: i for i, name in enumerate(SUBSYSTEMS)}

# Known breaks of the order, each to be removed with the include it names.
EXCEPTIONS: set = set()


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def part(path):
    """'app', 'host', 'module:<subsystem>' or None for anything else."""
    pieces = path.split("/")
    if pieces[0] in ("app", "host"):
        return pieces[0]
    if pieces[0] == "module":
        # A file at the module's top would stand with the exports.
        return "module:" + (pieces[1] if len(pieces) > 2 else "exports")
    return None


def broken_rule(source, target):
    """The rule that source including target breaks, or None."""
    s, t = part(source), part(target)
    if t is None:
        return None
    if s == "app":
        if t.startswith("module:") and t != "module:frame":
            return "app sees only the module's contract (module/frame), not " + target.rsplit("/", 1)[0]
        return None
    if s == "host":
        if t == "app":
            return "the host never includes the program (app/)"
        if t.startswith("module:") and t != "module:frame":
            return "the host sees only the contract (module/frame), not " + target.rsplit("/", 1)[0]
        return None
    # The module.
    if t in ("app", "host"):
        return "module code never includes " + t + "/ (app -> module -> module/frame <- host)"
    own, other = s.split(":")[1], t.split(":")[1]
    if own == "frame" and other != "frame":
        return "the contract (module/frame) includes only itself"
    if own == other:
        return None
    if own not in RANK or other not in RANK:
        return "unknown module folder (add it to SUBSYSTEMS in scripts/check_includes.py)"
    if RANK[other] > RANK[own]:
        return "module/%s may include only subsystems below it (%s), not module/%s" % (
            own,
            " < ".join(SUBSYSTEMS[: RANK[own]]),
            other,
        )
    return None


def main():
    failures = []
    used = set()
    for top in ("module", "host", "app"):
        for path in sorted((ROOT / top).rglob("*")):
            if path.suffix not in (".cpp", ".hpp") or not path.is_file():
                continue
            source = path.relative_to(ROOT).as_posix()
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                rule = broken_rule(source, target)
                if rule is None:
                    continue
                if (source, target) in EXCEPTIONS:
                    used.add((source, target))
                    continue
                failures.append('%s:%d: #include "%s": %s' % (source, number, target, rule))
    for source, target in sorted(EXCEPTIONS - used):
        print('check_includes: exception no longer needed, remove it: %s -> %s' % (source, target))
    for f in failures:
        print(f)
    if failures:
        print("check_includes: %d include(s) against the arrow" % len(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
