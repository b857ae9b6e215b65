#!/usr/bin/env python3
"""The update check and the setup program's download as a person meets them: the program runs as a
process of its own on an X server of its own with openbox, against an update host this test
serves on 127.0.0.1, and the person closes its windows through the X server (the window manager's
close, Alt+F4). Its message boxes are answered Yes at once (NUBIVANE_BOX_ANSWER) and written to
its standard error output; the progress dialog "Updater" and the busy text are real windows. The
desktop's opener is a stand-in first on PATH that writes down what it was asked and exits as told.

Usage: updater_close_test.py PROGRAM SOURCE_DIR [unittest args]
"""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from json_lines import wait_until
from x_person import X

PROGRAM, TOP = (os.path.abspath(a) for a in sys.argv[1:3])
del sys.argv[1:3]

FRAME_TITLE = b"Nubivane lite"
SETUP = "Nubivane Lite Setup.exe"
START_S = 120  # a cold, loaded machine
# Long enough for any machine, far shorter than what a lost close costs: the setup's download
# runs for half an hour, the start-up check of a dripping host for two minutes.
GONE_S = 20
CANNOT_DOWNLOAD = "Error: File Nubivane Lite Setup.exe cannot be downloaded!"
CANNOT_START = "Error: File Nubivane Lite Setup.exe cannot be started!"


class UpdateHost:
    """Serves the version text and the setup program, each in the way the test asks:
    version: a text, or "drip" (a blank every 4 s for ever, no length);
    setup: "trickle" (1,000,000 announced, 10 bytes a second), "cut" (500,000 of 1,000,000, then
    the connection closes) or "whole" (5,000 bytes)."""

    def __init__(self, version, setup):
        self.version, self.setup = version, setup
        self.requests = []
        self.server = socket.socket()
        self.server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(8)
        self.url = "http://127.0.0.1:%d" % self.server.getsockname()[1]
        self.ending = threading.Event()
        threading.Thread(target=self.serve, daemon=True).start()

    def close(self):
        self.ending.set()
        self.server.close()

    def serve(self):
        while not self.ending.is_set():
            try:
                conn, _ = self.server.accept()
            except OSError:
                return
            threading.Thread(target=self.answer, args=(conn,), daemon=True).start()

    def answer(self, conn):
        try:
            conn.settimeout(10)
            request = b""
            while b"\r\n\r\n" not in request:
                piece = conn.recv(4096)
                if not piece:
                    return
                request += piece
            line = request.split(b"\r\n")[0].decode("latin-1")
            self.requests.append(line)
            conn.settimeout(None)
            if "/checkVersionNubivanelite.php" in line:
                if self.version == "drip":
                    conn.sendall(b"HTTP/1.0 200 OK\r\n\r\n")
                    while not self.ending.wait(4):
                        conn.sendall(b" ")
                    return
                body = self.version.encode()
                conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n%s" % (len(body), body))
            elif self.setup == "trickle":
                conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 1000000\r\n\r\n")
                while not self.ending.wait(1):
                    conn.sendall(b"x" * 10)
            elif self.setup == "cut":
                conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 1000000\r\n\r\n" + b"x" * 500000)
            else:
                conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\n" + b"MZ" * 2500)
        except OSError:
            pass
        finally:
            conn.close()


class UpdaterClose(unittest.TestCase):
    def setUp(self):
        self.assertTrue(os.environ.get("DISPLAY"), "no DISPLAY: run it under tests/gui_common/own_display.sh")
        self.work = tempfile.mkdtemp(prefix="nub-updater-")
        self.program = None
        self.host = None
        self.x = X()

    def tearDown(self):
        self.x.close()
        if self.program is not None and self.program.poll() is None:
            self.program.kill()
            self.program.wait(timeout=10)
        if self.host is not None:
            self.host.close()
        shutil.rmtree(self.work, ignore_errors=True)

    def start(self, version="9.99.9", setup="trickle", startup_check=True, opener_exit=0, real_boxes=False):
        self.host = UpdateHost(version, setup)
        for name in ("airport.dat", "station.dat"):
            shutil.copy(os.path.join(TOP, "data", name), self.work)
        with open(os.path.join(self.work, "Nubivane.ini"), "w") as f:
            f.write("[General]\nMetar=3\nDwlUpperair=0\nDwlAddWeather=0\nDwlStartup=0\nCheckUpdateStartup=%d\n"
                    % (1 if startup_check else 0))
        bin_dir = os.path.join(self.work, "bin")
        os.mkdir(bin_dir)
        opener = os.path.join(bin_dir, "xdg-open")
        with open(opener, "w") as f:
            f.write('#!/bin/sh\necho "$1" >> "%s/opened"\nexit %d\n' % (self.work, opener_exit))
        os.chmod(opener, 0o755)
        ipc = os.path.join(self.work, "ipc")
        os.mkdir(ipc)
        env = dict(os.environ, NUBIVANE_IPC_DIR=ipc, NUBIVANE_BOX_ANSWER="yes", ASAN_OPTIONS="detect_leaks=0",
                   NUBIVANE_UPDATE_HOST=self.host.url, NUBIVANE_VATSIM_HOST=self.host.url,
                   PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""))
        if real_boxes:
            del env["NUBIVANE_BOX_ANSWER"]
        self.stderr_path = os.path.join(self.work, "program.err")
        with open(self.stderr_path, "w") as stderr:
            self.program = subprocess.Popen([PROGRAM], cwd=self.work, env=env, stdout=subprocess.DEVNULL,
                                            stderr=stderr)
        self.started = time.monotonic()

    def boxes(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return [line[len("[box] "):] for line in f.read().splitlines() if line.startswith("[box] ")]

    def log(self):
        with open(os.path.join(self.work, "nubivane.log"), "rb") as f:
            return f.read().decode("utf-8", "replace")

    def opened(self):
        path = os.path.join(self.work, "opened")
        if not os.path.exists(path):
            return []
        with open(path) as f:
            return f.read().splitlines()

    def files_of_the_setup(self):
        return sorted(n for n in os.listdir(self.work) if n.startswith(SETUP))

    def shown(self, title, what):
        return wait_until(lambda: self.x.shown_window(title), START_S, what)

    def updater(self):
        """The Updater box, once the setup's first bytes are on their way."""
        window = self.shown(b"Updater", "the Updater box")
        wait_until(lambda: any("/source/" in r for r in self.host.requests), START_S, "the setup's request")
        time.sleep(2.5)  # the box has stood a while: its times move
        self.assertIsNone(self.program.poll(), "the program ended during the download")
        return window

    def assert_gone_within(self, condition, what):
        asked = time.monotonic()
        try:
            wait_until(condition, GONE_S, what)
        except AssertionError:
            self.fail("%s still not so %d s after the close; boxes: %s; log ends: %s"
                      % (what, GONE_S, self.boxes(), self.log().splitlines()[-3:]))
        return time.monotonic() - asked

    def assert_nothing_kept_or_started(self):
        self.assertEqual(self.files_of_the_setup(), [])
        self.assertEqual(self.opened(), [])

    def the_program_goes_on_after_a_close_of_the_updater(self, close):
        self.start()
        box = self.updater()
        close(box)
        took = self.assert_gone_within(lambda: not self.x.shown_window(b"Updater"), "the Updater box gone")
        print("the Updater box went %.2f s after the close" % took)
        frame = self.shown(FRAME_TITLE, "the main window after the check")
        time.sleep(1)
        self.assertIsNone(self.program.poll(), "the program ended with the download")
        self.assert_nothing_kept_or_started()
        self.assertEqual(self.boxes(), ["Version Info: Download Version v9.99.9?"])
        self.assertNotIn("Error", self.log())
        self.x.ask_to_close(frame)
        self.assertEqual(self.program.wait(timeout=START_S), 0)

    def test_the_window_managers_close_of_the_updater_ends_the_download(self):
        self.the_program_goes_on_after_a_close_of_the_updater(self.x.ask_to_close)

    def test_alt_f4_on_the_updater_ends_the_download(self):
        self.the_program_goes_on_after_a_close_of_the_updater(lambda box: self.x.keys("Alt_L+F4"))

    def test_a_close_of_the_main_window_during_the_setups_download_ends_the_program(self):
        self.start(startup_check=False)
        frame = self.shown(FRAME_TITLE, "the main window")
        time.sleep(1)
        self.x.keys("Alt_L+i")  # Info, Check for updates
        time.sleep(0.5)
        self.x.keys("Down", "Down", "Return")
        self.updater()
        self.x.ask_to_close(frame)
        took = self.assert_gone_within(lambda: self.program.poll() is not None, "the program ended")
        print("the program ended %.2f s after the close of the main window" % took)
        self.assertEqual(self.program.returncode, 0)
        self.assert_nothing_kept_or_started()
        self.assertEqual(self.boxes(), ["Version Info: Download Version v9.99.9?"])
        log = self.log()
        self.assertIn("Main: Nubivane Close", log.splitlines()[-1])
        self.assertNotIn("Error", log)

    def test_a_cut_setup_download_says_so_and_keeps_nothing(self):
        self.start(setup="cut")
        wait_until(lambda: len(self.boxes()) >= 2, START_S, "a box after the cut download")
        self.assertEqual(self.boxes(), ["Version Info: Download Version v9.99.9?", "Upload Error: " + CANNOT_DOWNLOAD])
        self.shown(FRAME_TITLE, "the main window after the check")
        self.assertIn(CANNOT_DOWNLOAD, self.log())
        self.assertIsNone(self.program.poll())
        self.assert_nothing_kept_or_started()

    def test_only_a_started_setup_ends_the_program(self):
        for code in (1, 0):
            with self.subTest(opener_exit=code):
                if self.program is not None:
                    self.program.kill()
                    self.program.wait(timeout=10)
                    self.host.close()
                    shutil.rmtree(self.work, ignore_errors=True)
                    self.work = tempfile.mkdtemp(prefix="nub-updater-")
                self.start(setup="whole", opener_exit=code)
                wait_until(self.opened, START_S, "the setup handed to the opener")
                self.assertEqual(self.opened(), [os.path.join(os.path.realpath(self.work), SETUP)])
                self.assertEqual(self.files_of_the_setup(), [SETUP])
                if code == 0:
                    self.assertEqual(self.program.wait(timeout=START_S), 0)
                    self.assertEqual(self.boxes(), ["Version Info: Download Version v9.99.9?"])
                    continue
                wait_until(lambda: len(self.boxes()) >= 2, START_S, "a box after the failed start")
                self.assertEqual(self.boxes(), ["Version Info: Download Version v9.99.9?",
                                                "Upload Error: " + CANNOT_START])
                self.assertIn(CANNOT_START, self.log())
                self.shown(FRAME_TITLE, "the main window after the failed start")
                time.sleep(1)
                self.assertIsNone(self.program.poll(), "the program ended although nothing was started")

    def test_the_start_up_check_gives_up_on_a_dripping_host(self):
        self.start(version="drip")
        # The bound is 15 s from the request; the old one was two minutes.
        wait_until(lambda: self.boxes(), 60, "the box of a failed check")
        took = time.monotonic() - self.started
        print("the check's box came %.2f s after the start" % took)
        self.assertEqual(self.boxes(), ["ERROR: Couldn't connect to Update Server"])
        self.shown(FRAME_TITLE, "the main window after the check")

    def test_alt_f4_on_the_busy_text_ends_the_start_up_check(self):
        self.start(version="drip")
        wait_until(lambda: self.host.requests, START_S, "the version's request")
        time.sleep(2)
        self.assertIsNone(self.program.poll())
        asked = time.monotonic()
        self.x.keys("Alt_L+F4")
        self.assert_gone_within(lambda: self.x.shown_window(FRAME_TITLE), "the main window shown")
        print("the main window came %.2f s after Alt+F4 on the busy text" % (time.monotonic() - asked))
        self.assertLess(time.monotonic() - asked, 12, "the check waited for its own bound")
        time.sleep(1)
        self.assertEqual(self.boxes(), [])
        self.assertIsNone(self.program.poll())
        self.assertNotIn("Error", self.log())

    def test_the_start_up_checks_box_after_the_report_offer_takes_the_keys(self):
        """No to the offer to mail the last run's log, then Enter answers the failed check's box."""
        with open(os.path.join(self.work, "nubivane.log"), "wb") as f:
            f.write(b"1797000000 - Nubivane Start\r\n1797000001 - Error: something\r\n"
                    b"1797000002 - Main: Nubivane Close\r\n")
        self.start(version="no version", real_boxes=True)
        offer = self.shown(b"Debug", "the offer to mail the last run's log")
        wait_until(lambda: self.x.active_window() == offer, START_S, "the keyboard at the offer")
        self.x.keys("Escape")
        box = self.shown(b"ERROR", "the box of the failed check")
        try:
            wait_until(lambda: self.x.active_window() == box, GONE_S, "the keyboard at the box")
        except AssertionError:
            self.fail("the box came up without the keyboard; it is at window %d" % self.x.active_window())
        self.x.keys("Return")
        self.assert_gone_within(lambda: not self.x.shown_window(b"ERROR"), "the box gone after Enter")
        self.shown(FRAME_TITLE, "the main window after the check")


if __name__ == "__main__":
    unittest.main(verbosity=2)
