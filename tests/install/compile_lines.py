#!/usr/bin/python3
"""Checks the hardening of every product unit from the build's compile database.

    compile_lines.py BUILD TARGET...

Every unit compiled outside the tests' and benchmarks' folders must carry every hardening option,
and each TARGET (the installed binaries) must have units in the database.
"""
import json
import os
import platform
import re
import shlex
import sys

OPTIONS = ["-D_FORTIFY_SOURCE=2", "-fstack-protector-strong", "-fstack-clash-protection", "-Wformat",
           "-Werror=format-security"]
if platform.machine() in ("x86_64", "AMD64", "i386", "i686"):
    OPTIONS.append("-fcf-protection")
UNHARDENED_FOLDERS = ("tests", "bench")


def main(build, targets):
    path = os.path.join(build, "compile_commands.json")
    try:
        with open(path, encoding="utf-8") as file:
            entries = json.load(file)
    except (OSError, ValueError) as error:
        sys.exit(f"no compile database to read ({path}: {error})")
    seen = {target: 0 for target in targets}
    faults = []
    checked = 0
    for entry in entries:
        words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        # The object file, from the entry (newer CMake) or the compile line.
        output = entry.get("output") or next((after for before, after in zip(words, words[1:]) if before == "-o"), "")
        relative = os.path.relpath(os.path.join(entry["directory"], output), os.path.realpath(build))
        if relative.split(os.sep)[0] in UNHARDENED_FOLDERS:
            continue
        match = re.search(r"CMakeFiles/([^/]+)\.dir/", output)
        if match and match.group(1) in seen:
            seen[match.group(1)] += 1
        # The last of the options that switch fortification off or on decides.
        fortify = [word for word in words if re.match(r"-[DU]_FORTIFY_SOURCE", word)]
        missing = [option for option in OPTIONS if option not in words]
        if fortify and fortify[-1] != "-D_FORTIFY_SOURCE=2" and "-D_FORTIFY_SOURCE=2" not in missing:
            missing.append("-D_FORTIFY_SOURCE=2 (undone by " + fortify[-1] + ")")
        if not any(re.fullmatch(r"-O[1-3s]|-O", word) for word in words):
            missing.append("optimisation")
        if missing:
            faults.append(f"{output or entry['file']}: without {', '.join(missing)}")
        checked += 1
    for target, count in seen.items():
        if count == 0:
            faults.append(f"no unit of {target} in the compile database")
    if faults:
        print("\n".join(faults[:20]), file=sys.stderr)
        sys.exit(f"{len(faults)} faults in the hardening of the product units")
    print(f"compile lines of {checked} product units hardened ({', '.join(OPTIONS)})")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: compile_lines.py BUILD TARGET...")
    main(sys.argv[1], sys.argv[2:])
