#!/usr/bin/env python3
"""Mutation trial of the master-data import.

Exports a demo host database twice (the contractors, prices and articles
modules in one file, the decrees module alone), then imports mutants of those
files (byte flips, truncations, deleted, duplicated and swapped lines, renamed
tags, huge lines, invalid bytes) into copies of one empty host database and
checks every outcome:

- refused (exit 5): the database file is byte-identical to the copy before;
- finished (exit 0): the database holds exactly what the unmodified file
  leaves (every table's rows compared);
- anything else (another exit code, a signal, a hang past the time limit) is
  a failure.

The file format carries no checksum, so a change inside a value's text (a
flipped letter, two value lines of one row swapped, a line in the middle of a
long value deleted or doubled) is a file with other data, not a damaged one:
such "data" mutants only have to end in exit 0 or 5 (refused ones unchanged).
The script decides that from the original file's structure, before the run.

Usage: scripts/mutation_trial.py [--mutants N] [--seed S] [--kronva PATH]
       [--work DIR] [--timeout SECONDS] [--keep]
The test command runs a short fixed trial (ctest: MutationTrial.Short); the
full trial is `scripts/mutation_trial.py --mutants 2400`. Exit 0 when every
mutant passed; failing mutants are kept in WORK/failures/.
"""

import argparse
import collections
import filecmp
import os
import random
import shutil
import sqlite3
import subprocess
import sys
import time

TAGS = [b"<ED>", b"</ED>", b"<HG>", b"</HG>", b"<HM>", b"</HM>", b"<HT>", b"</HT>", b"<HA>", b"</HA>",
        b"<LT>", b"</LT>", b"<LR>", b"</LR>", b"<SL>", b"</EL>", b"<DT>", b"</DT>"]
# Bytes Windows-1250 leaves undefined.
INVALID = [0x81, 0x83, 0x88, 0x90, 0x98]


def run(cmd, timeout):
    try:
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        return p.returncode, p.stderr.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        return "timeout", ""


def table_rows(db):
    """Every user table's rows, sorted, as one comparable value."""
    con = sqlite3.connect("file:" + db + "?mode=ro", uri=True)
    con.create_collation("POLISH_CI_AS", lambda a, b: (a > b) - (a < b))
    out = {}
    names = [r[0] for r in con.execute("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")]
    for name in names:
        rows = con.execute('SELECT * FROM "%s"' % name.replace('"', '""')).fetchall()
        out[name] = sorted(rows, key=repr)
    con.close()
    return out


class Layout:
    """Byte ranges of an exchange file: which bytes are value text."""

    def __init__(self, data):
        self.lines = data.split(b"\r\n")
        # Per line: kind and, for value lines, the row it belongs to.
        # kinds: "empty", "tag" (a structural line), "value-first", "value-middle",
        # "value-last", "value-one" (a whole block on one line).
        self.kind = []
        self.row = []
        self.value_spans = []  # (start, end) byte offsets of value text
        row = -1
        in_block = False
        offset = 0
        for line in self.lines:
            k = "tag"
            if in_block:
                end = line.find(b"</DT>")
                if end >= 0:
                    k = "value-last"
                    self.value_spans.append((offset, offset + end))
                    in_block = False
                else:
                    k = "value-middle"
                    self.value_spans.append((offset, offset + len(line)))
            elif line.startswith(b"<DT>"):
                end = line.find(b"</DT>")
                if end >= 0:
                    k = "value-one"
                    self.value_spans.append((offset + 4, offset + end))
                else:
                    k = "value-first"
                    self.value_spans.append((offset + 4, offset + len(line)))
                    in_block = True
            elif line == b"":
                k = "empty"
            elif line == b"<SL>":
                row += 1
            self.kind.append(k)
            self.row.append(row if k.startswith("value") else None)
            offset += len(line) + 2

    def in_value(self, pos):
        for a, b in self.value_spans:
            if a <= pos < b:
                return True
        return False


def tags_of(line):
    """Where the reserved tags stand in a line."""
    return sorted((i, t) for t in TAGS for i in range(len(line)) if line.startswith(t, i))


def join(lines):
    return b"\r\n".join(lines)


def mutate(data, layout, rng):
    """One mutant: (name, bytes, data_only)."""
    lines = layout.lines
    n = len(lines) - 1  # the last element is what follows the final CR LF (empty)
    op = rng.choice(["flip", "flip", "truncate", "delete", "duplicate", "swap", "rename", "huge", "invalid"])
    if op == "flip":
        pos = rng.randrange(len(data))
        new = data[pos] ^ (1 << rng.randrange(8))
        out = data[:pos] + bytes([new]) + data[pos + 1:]
        # Inside a value's text a flip is a change of data unless it makes or
        # breaks a tag; a CR or LF made there is a line break of the value
        # (readers take a lone LF as a line end too).
        start = data.rfind(b"\r\n", 0, pos) + 2
        end = data.find(b"\r\n", pos)
        end = len(data) if end < 0 else end
        data_only = layout.in_value(pos) and new not in INVALID and new != 0 \
            and tags_of(data[start:end]) == tags_of(out[start:end])
        return "flip@%d" % pos, out, data_only
    if op == "invalid":
        pos = rng.randrange(len(data))
        out = data[:pos] + bytes([rng.choice(INVALID)]) + data[pos:]
        return "invalid@%d" % pos, out, False
    if op == "truncate":
        pos = rng.randrange(len(data))
        return "truncate@%d" % pos, data[:pos], False
    if op == "delete":
        i = rng.randrange(n)
        out = lines[:i] + lines[i + 1:]
        return "delete#%d" % (i + 1), join(out), layout.kind[i] == "value-middle"
    if op == "duplicate":
        i = rng.randrange(n)
        out = lines[:i + 1] + lines[i:]
        return "duplicate#%d" % (i + 1), join(out), layout.kind[i] == "value-middle"
    if op == "swap":
        i = rng.randrange(n - 1)
        out = list(lines)
        out[i], out[i + 1] = out[i + 1], out[i]
        same_row = layout.row[i] is not None and layout.row[i] == layout.row[i + 1]
        return "swap#%d" % (i + 1), join(out), same_row
    if op == "rename":
        spots = [(i, t) for i, line in enumerate(lines[:n]) for t in TAGS if t in line]
        i, tag = rng.choice(spots)
        other = rng.choice([t for t in TAGS if t != tag])
        out = list(lines)
        out[i] = out[i].replace(tag, other, 1)
        return "rename#%d:%s->%s" % (i + 1, tag.decode(), other.decode()), join(out), False
    # huge: a line of a megabyte, with or without a line end after it
    i = rng.randrange(n)
    filler = bytes(rng.choice(b"abcxyz <>/") for _ in range(64)) * (1 << 14)
    out = list(lines)
    out.insert(i, filler)
    return "huge#%d" % (i + 1), join(out), False


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--mutants", type=int, default=200, help="mutants per run (default 200)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--kronva", default=os.path.join(here, "..", "build", "app", "kronva"))
    ap.add_argument("--work", default=os.path.join(here, "..", "build", "mutation_trial"))
    ap.add_argument("--timeout", type=float, default=120.0, help="seconds one import may take")
    ap.add_argument("--keep", action="store_true", help="keep every mutant, not only failing ones")
    a = ap.parse_args()

    kronva = os.path.abspath(a.kronva)
    work = os.path.abspath(a.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "tmp"))
    os.makedirs(os.path.join(work, "failures"))
    tmp = os.path.join(work, "tmp")
    answers = ["--answer-company", "tak", "--answer-warehouse", "tak", "--temp-dir", tmp]

    def must(cmd):
        rc, err = run(cmd, a.timeout)
        if rc != 0:
            sys.exit("mutation trial: %s failed (%s): %s" % (" ".join(cmd), rc, err.strip()))

    source = os.path.join(work, "source.db")
    empty = os.path.join(work, "empty.db")
    must([kronva, "db", "init", source, "--demo"])
    must([kronva, "db", "init", empty])
    kinds = []
    for name, modules in (("master", "kontrahent,ceny,artykuly"), ("decrees", "dekrety")):
        path = os.path.join(work, name + ".txt")
        must([kronva, "export", "--db", source, "--file", path, "--modules", modules, "--temp-dir", tmp])
        with open(path, "rb") as f:
            data = f.read()
        # What the unmodified file leaves, twice: the comparison must be exact.
        results = []
        for _ in range(2):
            db = os.path.join(work, "reference.db")
            shutil.copyfile(empty, db)
            must([kronva, "import", "--db", db, "--file", path] + answers)
            results.append(table_rows(db))
        if results[0] != results[1]:
            sys.exit("mutation trial: two imports of %s differ; no reference" % path)
        kinds.append((name, data, Layout(data), results[0]))

    rng = random.Random(a.seed)
    tally = collections.Counter()
    failures = []
    started = time.time()
    mutant = os.path.join(work, "mutant.txt")
    target = os.path.join(work, "target.db")
    for k in range(a.mutants):
        name, data, layout, reference = kinds[k % len(kinds)]
        what, bytes_, data_only = mutate(data, layout, rng)
        label = "%s %s" % (name, what)
        with open(mutant, "wb") as f:
            f.write(bytes_)
        shutil.copyfile(empty, target)
        rc, err = run([kronva, "import", "--db", target, "--file", mutant] + answers, a.timeout)
        verdict = None
        if rc == 5:
            tally["refused"] += 1
            if not filecmp.cmp(empty, target, shallow=False):
                verdict = "refused, but the database changed"
        elif rc == 0:
            if data_only:
                tally["data change, imported"] += 1
            elif table_rows(target) == reference:
                tally["imported the same"] += 1
            else:
                verdict = "accepted with a different result"
        else:
            verdict = "exit %s" % rc
        if data_only and verdict is None and rc == 5:
            tally["data change, refused"] += 1
            tally["refused"] -= 1
        if verdict:
            tally["FAILED"] += 1
            kept = os.path.join(work, "failures", "%04d.txt" % k)
            shutil.copyfile(mutant, kept)
            failures.append("%s: %s (%s) %s" % (label, verdict, kept, err.strip().splitlines()[-1:] or ""))
        elif a.keep:
            shutil.copyfile(mutant, os.path.join(work, "%04d.txt" % k))
    took = time.time() - started
    print("mutation trial: %d mutants (seed %d) in %.0f s" % (a.mutants, a.seed, took))
    for key in ("refused", "imported the same", "data change, refused", "data change, imported", "FAILED"):
        print("  %-24s %d" % (key, tally[key]))
    for line in failures:
        print("  " + line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
