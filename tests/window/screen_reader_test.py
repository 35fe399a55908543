#!/usr/bin/python3
"""The program as a screen reader meets it: through the AT-SPI accessibility bus.

Starts its own X server (Xvfb), session bus, accessibility bus and JACK server, a JACK
receiver as the remembered destination, and the program itself; reads the program's
accessible tree with pyatspi, presses "Test" through its action interface and checks that the
message reached the receiver. Everything it starts it stops again by process id.
"""

import argparse
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

# Every control a user works with, by the name a screen reader says.
NAMED_CONTROLS = (
    ["Event type", "MIDI channel", "Data byte 1", "Data byte 2", "Log", "Controller",
     "Instrument", "Destination", "Source", "Test", "Empty List", "Sysex", "Import SMF", "Exit",
     "Status bits", "Whole message"]
    + [f"SysEx byte {i}" for i in range(1, 12)])
# Controls the window keeps hidden, and legends whose words the control beside them already
# says; a screen reader must not find them.
HIDDEN_CONTROLS = ["Command1", "Edited value", "Bit 1", "Ch.", "TPQN:", "Format:", "+5V", "0V",
                   "hex", "Event Type", "Byte 1"]
# The bit cells after start-up, 144, 60 and 100, most significant bit first.
START_BITS = {"Status": "10010000", "Data 1": "00111100", "Data 2": "01100100"}
START_HEX = {"Status": "90", "Data 1": "3C", "Data 2": "64"}


class Processes:
    """The processes the test started, stopped by their ids with all they started."""

    def __init__(self):
        self.started = []

    def start(self, args, env, **kwargs):
        process = subprocess.Popen(args, env=env, **kwargs)
        self.started.append(process)
        return process

    @staticmethod
    def descendants(pid):
        children = {}
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(parent, []).append(int(entry))
        found, todo = [], [pid]
        while todo:
            for child in children.get(todo.pop(), []):
                found.append(child)
                todo.append(child)
        return found

    def stop_all(self):
        for process in reversed(self.started):
            if process.poll() is not None:
                continue
            # The accessibility bus launcher starts a bus daemon of its own, and that bus
            # starts the registry: they go with it.
            family = self.descendants(process.pid)
            for pid in [process.pid] + family:
                try:
                    os.kill(pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
            for pid in family:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass


def wait_for(what, condition, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.1)
    raise AssertionError(f"timed out waiting for {what}")


def read_line_from(fd):
    data = b""
    while not data.endswith(b"\n"):
        chunk = os.read(fd, 256)
        if not chunk:
            break
        data += chunk
    return data.decode().strip()


def takes_connections(display):
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as client:
        try:
            client.connect(f"/tmp/.X11-unix/X{display}")
            return True
        except OSError:
            return False


def x_server_log(scratch):
    with open(os.path.join(scratch, "xvfb.log")) as log:
        return log.read()[-2000:]


def start_environment(processes, scratch):
    env = dict(os.environ)
    for key in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
        env.pop(key, None)
    runtime = os.path.join(scratch, "runtime")
    os.mkdir(runtime, 0o700)
    env["XDG_RUNTIME_DIR"] = runtime
    env["XDG_CONFIG_HOME"] = os.path.join(scratch, "config")
    env["HOME"] = scratch

    # An X server of the test's own: Qt bridges to AT-SPI on the xcb platform only. It never
    # resets: a reset when its last client leaves wipes the root window's properties, and
    # the program may be connecting just then.
    display_read, display_write = os.pipe()
    with open(os.path.join(scratch, "xvfb.log"), "w") as log:
        processes.start(["Xvfb", "-displayfd", str(display_write), "-screen", "0", "1024x768x24",
                         "-nolisten", "tcp", "-noreset"], env, pass_fds=(display_write,),
                        stderr=log)
    os.close(display_write)
    display = read_line_from(display_read)
    os.close(display_read)
    if not display:
        raise AssertionError("the X server did not start: " + x_server_log(scratch))
    env["DISPLAY"] = ":" + display
    wait_for("the X server to take connections", lambda: takes_connections(display))

    # A session bus, and on it the launcher of the accessibility bus.
    bus_read, bus_write = os.pipe()
    processes.start(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                     f"--print-address={bus_write}"], env, pass_fds=(bus_write,))
    os.close(bus_write)
    env["DBUS_SESSION_BUS_ADDRESS"] = read_line_from(bus_read)
    os.close(bus_read)
    processes.start(["/usr/libexec/at-spi-bus-launcher"], env, stderr=subprocess.DEVNULL)

    # A JACK server and a receiver on it, remembered as the program's destination.
    # One fixed name: JACK has eight server slots, and one whose server dies uncleanly stays
    # taken until a server of the same name starts again.
    server = "velbrin-test-a11y"
    env["JACK_DEFAULT_SERVER"] = server
    env["JACK_NO_AUDIO_RESERVATION"] = "1"
    processes.start(["jackd", "-n", server, "-r", "-S", "-d", "dummy", "-r", "48000", "-p",
                     "256"], env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["jack_wait", "-s", server, "-w", "-t", "10"], env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.makedirs(os.path.join(env["XDG_CONFIG_HOME"], "Velbrin"))
    with open(os.path.join(env["XDG_CONFIG_HOME"], "Velbrin", "Velbrin.conf"), "w") as conf:
        conf.write("[General]\ndestination=jack:midi_dump:input\n")
    return env


def accessible_tree(node, found):
    try:
        name = node.name
    except Exception:  # an object that went away while the tree was read
        return
    found.setdefault(name, []).append(node)
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        # The log's entries are read on their own; the rest of the tree holds the controls.
        if child is not None and node.getRoleName() != "list":
            accessible_tree(child, found)


def list_entries(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def showing_descendants(pyatspi, node):
    found = []
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is None:
            continue
        if child.getState().contains(pyatspi.STATE_SHOWING):
            found.append(child.name)
        found += showing_descendants(pyatspi, child)
    return found


def run_checks(pyatspi, env, receiver, receiver_output, velbrin, scratch):
    desktop = pyatspi.Registry.getDesktop(0)

    def program():
        if velbrin.poll() is not None:
            raise AssertionError(f"the program ended with status {velbrin.returncode}; "
                                 f"the X server said: {x_server_log(scratch)!r}")
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.name == "velbrin" and app.childCount > 0:
                return app
        return None

    app = wait_for("the program on the accessibility bus", program, 20)
    window = wait_for("the window", lambda: app.getChildAtIndex(0))
    wait_for("the window's controls", lambda: window.childCount > 20)

    found = {}
    accessible_tree(window, found)
    missing = [name for name in NAMED_CONTROLS if name not in found]
    assert not missing, f"controls without their name: {missing}"
    exposed = [name for name in HIDDEN_CONTROLS if name in found]
    assert not exposed, f"hidden controls exposed: {exposed}"
    for name in NAMED_CONTROLS:
        state = found[name][0].getState()
        assert state.contains(pyatspi.STATE_SHOWING), f"{name} is not showing"
    # One name for each control, and each one says what it is.
    shared = {name: len(nodes) for name, nodes in found.items() if len(nodes) > 1}
    assert not shared, f"names shared by several controls: {shared}"
    assert "" not in found, f"{len(found[''])} controls without a name"

    # The bit cells and hexadecimal digits say which value they show, and the value.
    for panel, bits in START_BITS.items():
        for index, bit in enumerate(bits):
            assert f"{panel} bit {index + 1}: {bit}" in found, (panel, index + 1, bit)
        high, low = START_HEX[panel]
        assert f"{panel}, high hex digit: {high}" in found, panel
        assert f"{panel}, low hex digit: {low}" in found, panel

    # A closed drop-down says what it holds, and none of its entries claims to be showing.
    for name in ("Destination", "Source"):
        showing = showing_descendants(pyatspi, found[name][0])
        assert not showing, f"entries of the closed {name} say they are showing: {showing}"
    source = found["Source"][0]
    assert source.description.split("\n")[-1] == "all hardware inputs", source.description

    # The event types, with "Note ON" selected.
    event_types = found["Event type"][0]
    assert event_types.getRole() == pyatspi.ROLE_LIST, event_types.getRoleName()
    entries = list_entries(event_types)
    assert [entry.name for entry in entries] == [
        "Note OFF", "Note ON", "Key Aftertouch", "Control Change", "Program Change",
        "Aftertouch", "Pitch Bend"], [entry.name for entry in entries]
    selected = [entry.name for entry in entries
                if entry.getState().contains(pyatspi.STATE_SELECTED)]
    assert selected == ["Note ON"], selected
    assert all(entry.getRole() == pyatspi.ROLE_LIST_ITEM for entry in entries)

    # The SysEx boxes hold their bytes as text.
    first_box = found["SysEx byte 1"][0].queryText()
    assert first_box.getText(0, -1) == "F0", first_box.getText(0, -1)

    # "Test", pressed through its action: the log gains the row, and the receiver the message.
    log = found["Log"][0]
    assert log.childCount == 0, log.childCount
    wait_for("the program connected to the receiver", lambda: connected(env), 10)
    test = found["Test"][0]
    action = test.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press") if "Press" in names else 0)
    wait_for("a row in the log", lambda: log.childCount == 1)
    assert [entry.name for entry in list_entries(log)] == ["Note ON, 144, 60, 100, 1"], \
        [entry.name for entry in list_entries(log)]
    try:
        wait_for("the message at the receiver",
                 lambda: "90 3c 64" in receiver_output.read_text().lower(), 5)
    except AssertionError:
        raise AssertionError("the receiver got: " + repr(receiver_output.read_text()))

    # The destination's state, read back through the bus: its description holds its full text,
    # and what a state means.
    destination = found["Destination"][0]
    assert destination.description.split("\n")[-1] == "midi_dump:input", destination.description
    receiver.terminate()
    receiver.wait(timeout=5)
    try:
        wait_for("the destination gone",
                 lambda: "midi_dump:input — gone" in destination.description.split("\n"))
    except AssertionError:
        raise AssertionError("the destination says: " + repr(destination.description))
    assert destination.description.split("\n")[-1].startswith("The port went away"), \
        destination.description
    print("screen reader test: all checks passed")


def program_with_windows(desktop, velbrin, scratch, windows):
    """The program on the bus once it shows `windows` windows; None until then."""
    if velbrin.poll() is not None:
        raise AssertionError(f"the program ended with status {velbrin.returncode}; "
                             f"the X server said: {x_server_log(scratch)!r}")
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name == "velbrin" and app.childCount >= windows:
            return app
    return None


def window_named(app, name):
    for index in range(app.childCount):
        window = app.getChildAtIndex(index)
        if window is not None and window.name == name:
            return window
    return None


def window_tree(pyatspi, window):
    """Every node of `window` by its name; a table's cells are read through its interface."""
    found = {}

    def walk(node):
        try:
            name = node.name
        except Exception:  # an object that went away while the tree was read
            return
        found.setdefault(name, []).append(node)
        if node.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE):
            return
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                walk(child)

    walk(window)
    return found


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press") if "Press" in names else 0)


def run_monitor_checks(pyatspi, env, velbrin, scratch):
    """The program started with --monitor: the monitor window, its table and its filters."""
    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for("the program and its two windows on the accessibility bus",
                   lambda: program_with_windows(desktop, velbrin, scratch, 2), 20)

    monitor = wait_for("the window Monitor", lambda: window_named(app, "Monitor"))
    main_window = wait_for("the main window",
                           lambda: next((app.getChildAtIndex(i) for i in range(app.childCount)
                                         if app.getChildAtIndex(i).name != "Monitor"), None))
    wait_for("the window's controls", lambda: main_window.childCount > 20)
    found = {}
    accessible_tree(main_window, found)
    in_monitor = window_tree(pyatspi, monitor)
    filters = ["Notes", "Controllers", "Program", "Pressure", "Pitch bend", "System Exclusive",
               "System common", "Real-time", "Hide clock and active sensing", "Search", "Pause",
               "Clear", "Export text…", "Export CSV…", "Messages"]
    missing = [name for name in filters if name not in in_monitor]
    assert not missing, f"monitor controls without their name: {missing}"
    hide_clock = in_monitor["Hide clock and active sensing"][0]
    assert hide_clock.getState().contains(pyatspi.STATE_CHECKED), "clock is not hidden at first"
    # Each drop-down is labelled by the words beside it.
    for words in ("Channel", "Time", "Middle C"):
        label = in_monitor[words][0]
        relations = [relation.getRelationType() for relation in label.getRelationSet()]
        assert pyatspi.RELATION_LABEL_FOR in relations, (words, relations)

    table = in_monitor["Messages"][0]
    assert table.getRole() == pyatspi.ROLE_TABLE, table.getRoleName()
    cells = table.queryTable()
    assert cells.nColumns == 7, cells.nColumns
    assert [cells.getColumnDescription(i) for i in range(7)] == [
        "Time", "Δ", "Port", "Bytes", "Kind", "Channel", "Meaning"], \
        [cells.getColumnDescription(i) for i in range(7)]

    # "Test" in the main window: its message is a row of the monitor, marked as going out.
    wait_for("the program connected to the receiver", lambda: connected(env), 10)
    press(found["Test"][0])
    wait_for("a row in the monitor", lambda: table.queryTable().nRows == 1)
    cells = table.queryTable()
    row = [cells.getAccessibleAt(0, column).name for column in range(7)]
    assert row[2] == "out midi_dump:input", row
    assert row[3] == "90 3C 64", row
    assert row[4] == "Notes" and row[5] == "1", row
    assert "C4 (60)" in row[6], row
    print("screen reader test of the monitor: all checks passed")


# MIDI 1.0's Identity Request to every device, F0 7E 7F 06 01 F7, as the opened file holds it.
IDENTITY_REQUEST = bytes([0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7])
# The System Exclusive window's controls, each by the words a screen reader says.
SYSEX_CONTROLS = ["Messages", "Hexadecimal", "New", "Duplicate", "Delete", "Move up", "Move down",
                  "Open", "Save all", "Save selected", "Send selected", "Send all", "Record",
                  "No faster than a MIDI cable", "Pause between messages",
                  "Send and wait for the answer", "Quiet pause", "Status"]


def run_sysex_checks(pyatspi, velbrin, scratch):
    """The program started with --sysex FILE.syx: the System Exclusive window, its list of the
    file's message, the hex text and the buttons, and "New" pressed through its action."""
    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for("the program and its two windows on the accessibility bus",
                   lambda: program_with_windows(desktop, velbrin, scratch, 2), 20)
    window = wait_for("the window System Exclusive", lambda: window_named(app, "System Exclusive"))
    wait_for("the window's controls", lambda: window.childCount > 10)
    found = window_tree(pyatspi, window)
    missing = [name for name in SYSEX_CONTROLS if name not in found]
    assert not missing, f"System Exclusive controls without their name: {missing}"
    for name in SYSEX_CONTROLS:
        assert found[name][0].getState().contains(pyatspi.STATE_SHOWING), f"{name} is not showing"
    for words in ("New", "Open", "Send all", "Send and wait for the answer"):
        assert found[words][0].getRole() == pyatspi.ROLE_PUSH_BUTTON, \
            (words, found[words][0].getRoleName())
    assert found["Record"][0].getRole() == pyatspi.ROLE_CHECK_BOX, found["Record"][0].getRoleName()

    # The list: the file's one message, said in its columns.
    rows = found["Messages"][0]
    cells = rows.queryTable()
    columns = ["#", "Length", "Manufacturer", "What it is", "Arrived"]
    assert cells.nColumns == len(columns), cells.nColumns
    assert [cells.getColumnDescription(i) for i in range(cells.nColumns)] == columns, \
        [cells.getColumnDescription(i) for i in range(cells.nColumns)]
    assert cells.nRows == 1, cells.nRows
    first = [cells.getAccessibleAt(0, column).name for column in range(len(columns))]
    assert first[0] == "1" and first[1] == "6", first
    assert "Identity Request" in first[3], first
    assert first[4] == "", first  # opened, not received
    hex_text = found["Hexadecimal"][0].queryText()
    assert hex_text.getText(0, -1) == "F0 7E 7F 06 01 F7", hex_text.getText(0, -1)

    # "New", pressed through its action: a second row, an Identity Request behind the first.
    press(found["New"][0])
    wait_for("a second row", lambda: rows.queryTable().nRows == 2)
    second = [rows.queryTable().getAccessibleAt(1, column).name for column in range(4)]
    assert second[0] == "2" and second[1] == "6" and "Identity Request" in second[3], second
    print("screen reader test of the System Exclusive window: all checks passed")


def connected(env):
    ports = subprocess.run(["jack_lsp", "-c"], env=env, capture_output=True, text=True).stdout
    lines = ports.splitlines()
    for index, line in enumerate(lines):
        if line == "midi_dump:input":
            return any(other.startswith("   ") for other in lines[index + 1:index + 2])
    return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--monitor", action="store_true",
                        help="start the program with --monitor and read the monitor")
    parser.add_argument("--sysex", action="store_true",
                        help="start the program with --sysex and read the System Exclusive window")
    args = parser.parse_args()

    processes = Processes()
    scratch = tempfile.mkdtemp(prefix="velbrin-a11y-")
    try:
        env = start_environment(processes, scratch)
        import pathlib
        receiver_output = pathlib.Path(scratch, "received.txt")
        with open(receiver_output, "w") as out:
            # Line-buffered, so each message is in the file as it arrives.
            receiver = processes.start(["stdbuf", "-oL", "jack_midi_dump", "midi_dump"], env,
                                       stdout=out, stderr=subprocess.DEVNULL)
        wait_for("the receiver", lambda: "midi_dump:input" in subprocess.run(
            ["jack_lsp"], env=env, capture_output=True, text=True).stdout)

        program_env = dict(env)
        program_env["QT_QPA_PLATFORM"] = "xcb"
        program_env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        extra = ["--monitor"] if args.monitor else []
        if args.sysex:
            syx = os.path.join(scratch, "identity-request.syx")
            with open(syx, "wb") as out:
                out.write(IDENTITY_REQUEST)
            extra = ["--sysex", syx]
        velbrin = processes.start([args.program] + extra, program_env)

        # pyatspi finds the accessibility bus through the session bus of this process.
        os.environ["DISPLAY"] = env["DISPLAY"]
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["XDG_RUNTIME_DIR"] = env["XDG_RUNTIME_DIR"]
        import pyatspi
        if args.monitor:
            run_monitor_checks(pyatspi, env, velbrin, scratch)
        elif args.sysex:
            run_sysex_checks(pyatspi, velbrin, scratch)
        else:
            run_checks(pyatspi, env, receiver, receiver_output, velbrin, scratch)
        return 0
    except AssertionError as failure:
        print(f"screen reader test FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        processes.stop_all()
        subprocess.run(["rm", "-rf", scratch])


if __name__ == "__main__":
    sys.exit(main())
