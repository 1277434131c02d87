#!/usr/bin/env python3
"""Crash and recovery of the real program, driven through its window.

Starts worvela on a private Xvfb display with a one-second autosave, writes
notes into the score with the keyboard (xdotool), kills the program with
SIGKILL once the autosave has run, starts it again, answers the recovery
question with Enter (its default, Yes), saves with Ctrl+S over the name the
music had, and checks that the saved song holds the notes written before the
crash. Exits 0 on success, 1 on a failure, 77 when Xvfb or xdotool is missing.

usage: crash_recovery_check.py WORVELA SONG.orv [KEEP_DIR]
"""
import glob
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

NOTES = 3
TIMEOUT = 60  # seconds for any one thing to appear on a loaded machine


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def track_lengths(path):
    """Events of each track of a music file, TrackEnds not counted."""
    data = open(path, "rb").read()
    starts = [struct.unpack(">H", data[16 + 2 * t:18 + 2 * t])[0] for t in range(8)]
    lengths = [(starts[t + 1] - starts[t]) // 2 - 1 for t in range(7)]
    p = starts[7]
    while data[p] != 0:
        p += 2
    lengths.append((p - starts[7]) // 2)
    return lengths


def wait_for(what, test, timeout=TIMEOUT):
    end = time.time() + timeout
    while time.time() < end:
        result = test()
        if result:
            return result
        time.sleep(0.2)
    fail("timed out waiting for " + what)


class Display:
    def __init__(self):
        read, write = os.pipe()
        # -noreset: the server resets when its last client leaves (the killed
        # program), and a program starting meanwhile finds no display.
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    fail("Xvfb did not start")
                number += chunk
        self.name = ":" + number.decode().strip()

    def close(self):
        self.server.terminate()
        self.server.wait()


class Program:
    def __init__(self, worvela, song, env):
        self.process = subprocess.Popen([worvela, song], env=env)
        self.env = env

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True)

    def window(self, name):
        found = self.xdotool("search", "--onlyvisible", "--name", name)
        ids = found.stdout.split()
        return ids[0] if found.returncode == 0 and ids else None

    def key(self, *keys):
        for k in keys:
            self.xdotool("key", "--clearmodifiers", k)
            time.sleep(0.15)


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        print("SKIP: Xvfb or xdotool is not installed")
        return 77
    worvela, source = os.path.abspath(sys.argv[1]), sys.argv[2]
    root = tempfile.mkdtemp(prefix="orvela_crash_")
    keep = sys.argv[3] if len(sys.argv) > 3 else None
    display = Display()
    programs = []
    try:
        # A program directory of its own: its settings file is its own.
        program = os.path.join(root, "bin", "worvela")
        os.makedirs(os.path.dirname(program))
        shutil.copy(worvela, program)
        # The modules the program opens live beside it in a build tree.
        for module in glob.glob(os.path.join(os.path.dirname(worvela), "liborvela-*.so")):
            shutil.copy(module, os.path.dirname(program))
        with open(os.path.join(root, "bin", "worvela.ini"), "w") as ini:
            ini.write("[worvela]\nAutoSaveSeconds=1\n")
        song = os.path.join(root, "song.orv")
        shutil.copy(source, song)
        before = track_lengths(song)
        state = os.path.join(root, "state", "orvela")
        env = dict(os.environ, DISPLAY=display.name, XDG_STATE_HOME=os.path.join(root, "state"),
                   HOME=root, QT_QPA_PLATFORM="xcb", ORVELA_SYNTH_WAV="/dev/null")

        first = Program(program, song, env)
        programs.append(first)
        main_window = wait_for("the main window", lambda: first.window("^Orvela .*1\\.00$"))
        time.sleep(1)
        # Track 1 is selected at start; quarter notes; the pointer into the
        # score, then Insert, moving right between the notes.
        first.key("3")
        first.xdotool("mousemove", "--window", main_window, "60", "150")
        for _ in range(NOTES):
            first.key("Insert", "Right", "Right", "Right")
        wait_for("the recovery file", lambda: glob.glob(os.path.join(state, "*.recovery")), 10)
        time.sleep(1.5)  # one more autosave after the last note
        first.process.send_signal(signal.SIGKILL)
        first.process.wait()
        left = glob.glob(os.path.join(state, "*.recovery"))
        if len(left) != 1:
            fail("expected one recovery file after the crash, found %d" % len(left))

        second = Program(program, song, env)
        programs.append(second)
        wait_for("the recovery question", lambda: second.window("^Orvela$"))
        time.sleep(0.5)
        second.key("Return")  # Yes is the default
        wait_for("the main window", lambda: second.window("^Orvela .*1\\.00$"))
        time.sleep(1)
        # Save proposes the name the music had: Enter, then Yes to write over it.
        second.key("ctrl+s")
        wait_for("the save dialog", lambda: second.window("^Save Music$"))
        time.sleep(0.5)
        second.key("Return")
        wait_for("the overwrite question", lambda: second.window("^Name in use$"))
        time.sleep(0.5)
        second.key("Return")
        wait_for("the save", lambda: track_lengths(song) != before, 20)
        after = track_lengths(song)
        if after[0] != before[0] + NOTES or after[1:] != before[1:]:
            fail("saved tracks %s, expected %s with %d more in track 1" % (after, before, NOTES))
        wait_for("the recovery file to go after the save",
                 lambda: not glob.glob(os.path.join(state, "*.recovery")), 10)
        second.key("ctrl+q")
        if second.process.wait(timeout=TIMEOUT) != 0:
            fail("the program did not end normally")
        if glob.glob(os.path.join(state, "*")):
            fail("files left in the state directory: %s" % os.listdir(state))
        print("recovered %d notes: track 1 has %d events, was %d" % (NOTES, after[0], before[0]))
        return 0
    finally:
        for started in programs:
            if started.process.poll() is None:
                started.process.kill()
                started.process.wait()
        display.close()
        if keep:
            shutil.copytree(root, keep, dirs_exist_ok=True)
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
