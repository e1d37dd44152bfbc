#!/usr/bin/env python3
"""Reads what `pellago events --csv` and `pellago events --json` print for each list with
Python's own csv and json modules, and checks that both carry the same events, column by column.

Usage: csv_matches_json.py PELLAGO LIST...

Each list is read in both dialects (the tool's default and --no-standard). The CSV must be
strict RFC 4180 in UTF-8, every row as wide as the title row; each column names the JSON key of
the same field (snake case to camel case), a JSON array standing in the CSV as its items joined
by blanks. Prints one line per difference and exits 1 when there is any.
"""
import csv
import io
import json
import subprocess
import sys


def camel(name):
    head, *rest = name.split("_")
    return head + "".join(part[:1].upper() + part[1:] for part in rest)


def as_csv(value):
    if isinstance(value, list):
        return " ".join(as_csv(item) for item in value)
    if isinstance(value, bool):
        return "true" if value else "false"
    return str(value)


def cdl_part(event, part):
    cdl = event["cdl"]
    return "" if cdl is None or cdl[part] is None else as_csv(cdl[part])


def speed_part(event, part):
    return "" if event["speed"] is None else as_csv(event["speed"][part])


# The columns of what the comment lines say, from the JSON objects that hold the same.
NOTE_COLUMNS = {
    "markers": lambda event: str(len(event["markers"])),
    "slope": lambda event: cdl_part(event, "slope"),
    "offset": lambda event: cdl_part(event, "offset"),
    "power": lambda event: cdl_part(event, "power"),
    "saturation": lambda event: cdl_part(event, "saturation"),
    "speed": lambda event: speed_part(event, "fps"),
    "speed_ratio": lambda event: speed_part(event, "ratio"),
    "source_file": lambda event: event["sourceFile"] or "",
    "effect": lambda event: event["effect"] or "",
}
NOTE_KEYS = {"markers", "cdl", "speed", "sourceFile", "effect"}


def run(tool, args):
    done = subprocess.run([tool] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")


def compare(tool, path, dialect):
    """The differences between the two forms of one list, as lines of text."""
    where = f"{path} ({' '.join(dialect) or 'standard'})"
    csv_code, csv_out, csv_err = run(tool, dialect + ["events", path, "--csv"])
    json_code, json_out, json_err = run(tool, dialect + ["events", path, "--json"])
    if csv_code != json_code:
        return [f"{where}: exit code {csv_code} with --csv, {json_code} with --json"]
    if csv_code != 0:
        # A file that is no list is refused the same way by both.
        return [] if csv_err == json_err else [f"{where}: --csv says {csv_err!r}, --json {json_err!r}"]
    try:
        text = csv_out.decode("utf-8")
    except UnicodeDecodeError as error:
        return [f"{where}: CSV is not UTF-8: {error}"]
    try:
        rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    except csv.Error as error:
        return [f"{where}: CSV does not parse: {error}"]
    try:
        events = json.loads(json_out.decode("utf-8"))["events"]
    except (UnicodeDecodeError, ValueError, KeyError) as error:
        return [f"{where}: JSON does not parse: {error}"]
    if not rows:
        return [f"{where}: CSV has no title row"]
    titles, data = rows[0], rows[1:]
    problems = []
    if len(data) != len(events):
        problems.append(f"{where}: {len(data)} CSV rows, {len(events)} JSON events")
    for index, (row, event) in enumerate(zip(data, events), start=1):
        if len(row) != len(titles):
            problems.append(f"{where}: row {index} has {len(row)} columns, the title row "
                            f"{len(titles)}: {row!r}")
            continue
        for title, cell in zip(titles, row):
            key = camel(title)
            if title in NOTE_COLUMNS:
                value = NOTE_COLUMNS[title](event)
                if value != cell:
                    problems.append(f"{where}: row {index} {title}: CSV {cell!r}, JSON {value!r}")
                continue
            if key not in event:
                problems.append(f"{where}: column {title} has no JSON key {key}")
            elif as_csv(event[key]) != cell:
                problems.append(f"{where}: row {index} {title}: CSV {cell!r}, "
                                f"JSON {event[key]!r}")
        missing = set(event) - {camel(title) for title in titles} - NOTE_KEYS
        if missing:
            problems.append(f"{where}: JSON keys without a CSV column: {sorted(missing)}")
    return problems


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    tool, paths = sys.argv[1], sys.argv[2:]
    problems = []
    read = 0
    for path in paths:
        for dialect in ([], ["--no-standard"]):
            found = compare(tool, path, dialect)
            problems += found
            read += 1
    for problem in problems[:50]:
        print(problem)
    if len(problems) > 50:
        print(f"... and {len(problems) - 50} more")
    print(f"{read} readings of {len(paths)} lists compared, {len(problems)} differences")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
