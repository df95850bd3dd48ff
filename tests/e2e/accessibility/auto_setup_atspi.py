#!/usr/bin/python3
"""Auto setup of a simulated 3 x 3 wall, driven over AT-SPI as a screen reader or an installer's
automation drives Ordalis: Layout Setup, Auto Setup, Next, then OK on the outcome box.

While the setup runs, the program must keep answering accessibility calls: every call's round trip
is measured, and the longest must stay below MAX_ROUND_TRIP_S. Afterwards the simulated displays
must hold the Monitor IDs 1 to 9.

Everything runs in a world of its own (atspi_world).
"""

import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_world import (  # noqa: E402
    COLUMNS, ROWS, Failure, GLib, children, connect_to_accessibility, deadline_after,
    find_application, find_descendant, press, remaining, run_in_world, start_ordalis, start_wall,
    stop_group, wait_for, wait_for_settled_connection, window_named, window_with_label,
    write_settings)

MAX_ROUND_TRIP_S = 0.25
POLL_PERIOD_S = 0.075


class Probe:
    """Accessibility calls on the program, each one's round trip measured."""

    def __init__(self):
        self.started = time.monotonic()
        self.round_trips = []  # (round trip, what, start since the probe's start), in seconds

    def call(self, what, function):
        start = time.monotonic()
        try:
            return function()
        finally:
            self.round_trips.append((time.monotonic() - start, what, start - self.started))

    def longest(self):
        return max(self.round_trips, default=(0.0, "no call", 0.0))


def drive_auto_setup(pyatspi, world, ordalis_process):
    from gi.repository import Atspi

    app = wait_for("Ordalis on the accessibility bus", 30,
                   lambda: find_application(pyatspi, ordalis_process.pid))
    # Every call goes to the program itself, never to the library's cache.
    app.setCacheMask(Atspi.Cache.NONE)
    tables = (pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_TREE_TABLE)

    home = wait_for("the home page's window", 15,
                    lambda: next((w for w in children(app) if w is not None
                                  and find_descendant(w, pyatspi.ROLE_PUSH_BUTTON, "Layout Setup",
                                                      tables)), None))
    press(find_descendant(home, pyatspi.ROLE_PUSH_BUTTON, "Layout Setup", tables),
          '"Layout Setup" on the home page')

    wizard = wait_for('the "Video Wall Layout Wizard" dialog', 15,
                      lambda: window_named(app, "Video Wall Layout Wizard"))
    auto_setup = wait_for('"Auto Setup" in the layout wizard', 10,
                          lambda: find_descendant(wizard, pyatspi.ROLE_PUSH_BUTTON, "Auto Setup",
                                                  tables))
    press(auto_setup, '"Auto Setup" in the layout wizard')

    choice = wait_for('the "Auto Setup" choice dialog', 15,
                      lambda: window_named(app, "Auto Setup"))
    next_button = wait_for('"Next" in the "Auto Setup" dialog', 10,
                           lambda: find_descendant(choice, pyatspi.ROLE_PUSH_BUTTON, "Next"))
    # Leaving the wizard may rebuild the LAN connection, which the keeper makes again within a
    # second; as an installer would, Next waits until the wall is reached.
    wait_for_settled_connection(world, ordalis_process)

    bar_values = []
    progress_names = []
    outcome_texts = ("Auto Setup Finished!",)
    press(next_button, '"Next" in the "Auto Setup" dialog')
    probe = Probe()
    known = {"Video Wall Layout Wizard", "Auto Setup", home.name}
    progress_box = bar = None
    outcome = None
    deadline = deadline_after(60)
    while outcome is None:
        if remaining(deadline) == 0:
            raise Failure("the outcome box \"Auto Setup Finished!\" was not shown within 60 s "
                          f"of Next (progress bar values seen: {bar_values})")
        period_end = time.monotonic() + POLL_PERIOD_S
        count = probe.call("application child count", lambda: app.childCount)
        for index in range(count):
            window = probe.call("window", lambda: app.getChildAtIndex(index))
            if window is None:
                continue
            name = probe.call("window name", lambda: window.name)
            if progress_box is None and name not in known:
                bar = find_descendant(window, pyatspi.ROLE_PROGRESS_BAR)
                if bar is not None:
                    # The progress box has no title: it is the window with the progress bar, which
                    # is named by the box's heading.
                    progress_box = window
                    progress_names.append("bar: " + probe.call("progress bar name", lambda: bar.name))
                    continue
            if window != progress_box and name not in known:
                # Any other new window is a message box: the outcome, or the failure it reports.
                labels = [acc.name for acc in children(window)
                          if acc is not None and acc.getRole() == pyatspi.ROLE_LABEL]
                text = next((label for label in labels if label in outcome_texts), None)
                if text is not None:
                    outcome = (window, text)
                elif any(labels):
                    raise Failure(f"the auto setup ended with another message: {labels}")
        if progress_box is not None and outcome is None:
            try:
                progress_names.append(probe.call("progress box name", lambda: progress_box.name))
                value = probe.call("progress bar value", lambda: bar.queryValue().currentValue)
                if not bar_values or bar_values[-1] != value:
                    bar_values.append(value)
            except (GLib.Error, NotImplementedError):
                # The box closed between two calls: the outcome box comes next.
                progress_box = bar = None
        if ordalis_process.poll() is not None:
            raise Failure(f"Ordalis ended during the auto setup (status {ordalis_process.returncode})")
        time.sleep(max(0.0, period_end - time.monotonic()))

    window, text = outcome
    ok = wait_for(f'"OK" in the "{text}" box', 10,
                  lambda: find_descendant(window, pyatspi.ROLE_PUSH_BUTTON, "OK"))
    press(ok, f'"OK" in the "{text}" box')
    wait_for(f'the "{text}" box to close', 10,
             lambda: None if any(w is not None and window_with_label(pyatspi, w, outcome_texts)
                                 for w in children(app)) else True)
    return probe, bar_values, sorted(set(progress_names))


def monitor_ids(cli, port, env):
    try:
        result = subprocess.run([cli, "read-all", "POW", "--lan", f"127.0.0.1:{port}"], env=env,
                                capture_output=True, text=True, timeout=20)
    except subprocess.TimeoutExpired as error:
        raise Failure("ordalis-cli read-all POW did not finish within 20 s") from error
    if result.returncode != 0:
        raise Failure(f"ordalis-cli read-all POW failed ({result.returncode}): {result.stderr}")
    return sorted(int(line.split()[0]) for line in result.stdout.splitlines() if line.strip())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ordalis", required=True)
    parser.add_argument("--wallsim", required=True)
    parser.add_argument("--cli", required=True)
    args = parser.parse_args()

    def body(world):
        port = start_wall(world, args.wallsim)
        write_settings(world, port)
        pyatspi = connect_to_accessibility(world)
        ordalis = start_ordalis(world, args.ordalis)
        probe, bar_values, progress_names = drive_auto_setup(pyatspi, world, ordalis)
        # The LAN module takes one client at a time: Ordalis lets go before the read-back.
        name, process = world.processes.pop()
        stop_group(name, process)
        return probe, bar_values, progress_names, monitor_ids(args.cli, port, world.env)

    outcome = run_in_world("ordalis-a11y-", body)
    if outcome is None:
        return 1
    probe, bar_values, progress_names, ids = outcome
    longest, what, when = probe.longest()
    slow = [f"{at:.2f} s: {trip * 1000:.0f} ms" for trip, _, at in probe.round_trips
            if trip >= MAX_ROUND_TRIP_S]
    print(f"accessibility calls from Next to the outcome box: {len(probe.round_trips)}")
    print(f"longest round trip: {longest * 1000:.1f} ms ({what}, {when:.2f} s after Next)")
    print(f"calls of {MAX_ROUND_TRIP_S * 1000:.0f} ms or more: {slow or 'none'}")
    print(f"progress box window and bar names: {progress_names}")
    print(f"progress bar values seen: {bar_values}")
    print(f"Monitor IDs after the auto setup: {ids}")
    failed = False
    if ids != list(range(1, COLUMNS * ROWS + 1)):
        print(f"FAIL: the displays hold Monitor IDs {ids}, expected 1 to {COLUMNS * ROWS}")
        failed = True
    if not bar_values:
        print("FAIL: the progress box's progress bar was never read")
        failed = True
    if "bar: " in progress_names:
        print("FAIL: the progress box's progress bar has no name")
        failed = True
    if longest >= MAX_ROUND_TRIP_S:
        print(f"FAIL: Ordalis took {longest * 1000:.0f} ms to answer an accessibility call "
              f"({what}); it must answer within {MAX_ROUND_TRIP_S * 1000:.0f} ms")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
