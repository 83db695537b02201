#!/usr/bin/python3
"""Reads the running program's controls over the accessibility bus (AT-SPI), as a screen reader
does, and checks that the entry field, the bit list and the description box are announced by name.
Usage: accessible_names.py APPLICATION_NAME"""
import sys
import time

import pyatspi

EXPECTED = {
    "text": "Value in hexadecimal",
    "table": "Bits of the register",
    "label": "Description of the value",
}


def find_application(name, seconds=30):
    deadline = time.time() + seconds
    while time.time() < deadline:
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == name:
                return application
        time.sleep(0.2)
    return None


def walk(accessible, depth=0):
    # The bit list's rows and cells come and go with the list; the controls are near the top.
    if accessible is None or depth > 12:
        return
    yield accessible
    for child in accessible:
        yield from walk(child, depth + 1)


def main():
    application = find_application(sys.argv[1])
    if application is None:
        print("FAIL: the program did not appear on the accessibility bus")
        return 1
    seen = {}
    for accessible in walk(application):
        seen.setdefault(accessible.getRoleName(), []).append(accessible.name)
    failures = []
    for role, name in EXPECTED.items():
        if name not in seen.get(role, []):
            failures.append(f"no {role} named '{name}': {role}s are named {seen.get(role, [])}")
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        for role, names in sorted(seen.items()):
            print(f"  {role}: {names}")
    if not failures:
        print("PASS: " + ", ".join(f"{role} '{name}'" for role, name in EXPECTED.items()))
    return 1 if failures else 0


sys.exit(main())
