#!/usr/bin/env python3
"""Checks that each area of tempest/ includes only what it may use.

usage: include_rules.py TEMPEST_FOLDER
Prints every forbidden include as file:line: include and exits non-zero when
there is one.
"""
import pathlib
import re
import sys

AREAS = {"common", "records", "net", "ranking", "engine", "history", "report", "sysinfo", "widgets", "shell"}

# The C++20 standard library, the C wrappers included.
STANDARD = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes
climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp csignal cstdarg
cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution filesystem
format forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator
latch limits list locale map memory memory_resource mutex new numbers numeric optional ostream queue random
ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
stdexcept stop_token streambuf string string_view syncstream system_error thread tuple type_traits
typeindex typeinfo unordered_map unordered_set utility valarray variant vector version
""".split())


def standard(header):
    return header in STANDARD


def qt(header):
    return header.startswith("Q")


def anything_but_qt(header):
    return not qt(header)


def anything(header):
    return True


# area: (areas of tempest it may include, test for a system header)
RULES = {
    "common": ({"common"}, standard),
    "records": ({"records", "common"}, anything_but_qt),
    "net": ({"net", "common"}, anything_but_qt),
    "ranking": ({"ranking", "net", "records", "common"}, anything_but_qt),
    "engine": ({"engine", "records", "common"}, standard),
    "history": ({"history", "common"}, anything_but_qt),
    "report": ({"report", "history", "engine", "common"}, standard),
    "sysinfo": ({"sysinfo"}, anything_but_qt),
    "widgets": ({"widgets", "common"}, lambda h: standard(h) or qt(h)),
    "shell": (AREAS, anything),
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def forbidden(area, quote, header):
    """Whether a file of `area` may not include `header` (quoted or in angle brackets)."""
    areas, system_allowed = RULES[area]
    parts = header.split("/")
    if ".." in parts:
        return True  # a climb could reach any folder
    first = parts[0]
    if first in AREAS:
        return first not in areas
    if quote == '"':
        return True  # every include of the program's own code names its area
    return not system_allowed(header)


def violations(tempest):
    found = []
    for area in sorted(RULES):
        for path in sorted((tempest / area).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if match and forbidden(area, match.group(1), match.group(2)):
                    found.append(f"{path}:{number}: {line.strip()}")
    return found


def main():
    tempest = pathlib.Path(sys.argv[1])
    missing = [area for area in RULES if not (tempest / area).is_dir()]
    if missing:
        print(f"no folder for {', '.join(missing)} in {tempest}")
        return 1
    found = violations(tempest)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
