#!/usr/bin/python3
"""Every page of Ordalis reached over AT-SPI, as a screen reader user or an installer's automation
reaches it, on a simulated 3 x 3 wall behind a LAN module:

1. by the keyboard alone from the start of the program, every page in turn: key presses only
   (Tab, then Enter or Space), reading where the focus is over the accessibility bus;
2. by pressing each panel item, found by its name, through its press action.

On every page the window's name follows the page shown, every control a screen reader stops at has
a name, and nothing hidden is exposed. Everything runs in a world of its own (atspi_world).
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_world import (  # noqa: E402
    Failure, children, connect_to_accessibility, deadline_after, find_application, press,
    remaining, run_in_world, start_ordalis, start_wall, wait_for, write_settings)

HOME_TITLE = "Video Wall Configuration"
# Panel item caption, title of the page it opens; in the order they are pressed.
PAGES = (
    ("Color Adjustment", "Color Adjustment"),
    ("Video Wall Adjustment", "Video Wall Adjustment"),
    ("Remote Control", "Remote Control"),
    ("RS232 Command", "RS232 Command"),
    ("Test Pattern", "Test Pattern"),
    ("Back Up", "Back Up / Restore"),
    ("Video Wall Setup", HOME_TITLE),
)
KEY_TAB, KEY_RETURN, KEY_SPACE = 0xFF09, 0xFF0D, 0x0020


class Tree:
    """Look-ups on the program's accessibility tree, the cells of lists and tables left out."""

    def __init__(self, pyatspi):
        self.pyatspi = pyatspi
        self.prune = (pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TREE)
        self.named_roles = {
            pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
            pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SLIDER,
            pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_TREE_TABLE,
            pyatspi.ROLE_PROGRESS_BAR}

    def walk(self, root):
        """Every object below root, depth first."""
        stack = [root]
        while stack:
            acc = stack.pop()
            for child in children(acc):
                if child is None:
                    continue
                yield child
                if child.getRole() not in self.prune:
                    stack.append(child)

    def focused(self, root):
        states = self.pyatspi
        for acc in self.walk(root):
            if acc.getState().contains(states.STATE_FOCUSED):
                return acc
        return None

    def push_button(self, root, name):
        for acc in self.walk(root):
            if acc.getRole() == self.pyatspi.ROLE_PUSH_BUTTON and acc.name == name:
                return acc
        return None

    def faults(self, root):
        """Controls without a name, and objects exposed that are not shown; and how many controls
        were looked at."""
        found = []
        controls = 0
        for acc in self.walk(root):
            role = acc.getRole()
            state = acc.getState()
            if not state.contains(self.pyatspi.STATE_VISIBLE):
                extents = acc.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
                found.append(f"hidden {acc.getRoleName()} \"{acc.name}\" exposed "
                             f"({extents.width} x {extents.height})")
            elif role in self.named_roles:
                controls += 1
                if not acc.name.strip():
                    found.append(f"{acc.getRoleName()} without a name (description \"{acc.description}\")")
        return found, controls


def describe(acc):
    return "nothing" if acc is None else f"{acc.getRoleName()} \"{acc.name}\""


def key(Atspi, keysym):
    Atspi.generate_keyboard_event(keysym, None, Atspi.KeySynthType.SYM)


def wait_for_title(window, title, seconds=10):
    wait_for(f'the window named "{title}"', seconds, lambda: True if window.name == title else None)


def by_keyboard(pyatspi, tree, window):
    """From the start, every page in turn: Tab to its panel item, then Enter or Space."""
    from gi.repository import Atspi

    steps = []
    start = wait_for("the keyboard focus at the start", 15, lambda: tree.focused(window))
    steps.append(describe(start))
    if start.getRole() != pyatspi.ROLE_TABLE:
        raise Failure(f"the program starts with the focus on {describe(start)}, not on the display list")
    for index, (target, title) in enumerate(PAGES):
        for _ in range(40):
            focused = tree.focused(window)
            if focused is not None and focused.getRole() == pyatspi.ROLE_PUSH_BUTTON and focused.name == target:
                break
            key(Atspi, KEY_TAB)
            # The focus moves once the program has read the key.
            deadline = deadline_after(5)
            while remaining(deadline) > 0 and tree.focused(window) == focused:
                time.sleep(0.02)
            steps.append(describe(tree.focused(window)))
        else:
            raise Failure(f'Tab never reached "{target}": {" -> ".join(steps)}')
        key(Atspi, KEY_RETURN if index % 2 == 0 else KEY_SPACE)
        wait_for_title(window, title)
        steps.append(f"[{title}]")
    return steps


def by_name(tree, window):
    """Each panel item, found by its name and pressed; the faults of every page."""
    faults = {HOME_TITLE: tree.faults(window)}
    for caption, title in PAGES:
        item = wait_for(f'the panel item "{caption}" on "{window.name}"', 10,
                        lambda: tree.push_button(window, caption))
        press(item, f'the panel item "{caption}"')
        wait_for_title(window, title)
        faults[title] = tree.faults(window)
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ordalis", required=True)
    parser.add_argument("--wallsim", required=True)
    args = parser.parse_args()

    def body(world):
        write_settings(world, start_wall(world, args.wallsim))
        pyatspi = connect_to_accessibility(world)
        ordalis = start_ordalis(world, args.ordalis)
        app = wait_for("Ordalis on the accessibility bus", 30, lambda: find_application(pyatspi, ordalis.pid))
        window = wait_for(f'the window "{HOME_TITLE}"', 15,
                          lambda: next((w for w in children(app) if w is not None and w.name == HOME_TITLE),
                                       None))
        tree = Tree(pyatspi)
        steps = by_keyboard(pyatspi, tree, window)
        return steps, by_name(tree, window)

    outcome = run_in_world("ordalis-a11y-pages-", body)
    if outcome is None:
        return 1
    steps, faults = outcome
    print("by the keyboard: " + " -> ".join(steps))
    failed = False
    for title, (found, controls) in faults.items():
        verdict = "; ".join(found) if found else "every one named, nothing hidden exposed"
        print(f'"{title}": {controls} controls, {verdict}')
        failed = failed or bool(found) or controls == 0
    if failed:
        print("FAIL: a page has controls without a name or exposes hidden ones")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
