#!/usr/bin/env python3
"""A close of the main window while a download waits on its server, as a person makes it: the
program must stop the download at once, show no box, try no other feed and end. The program, the
simulator stand-in and a misbehaving HTTP server (tools/misbehaving_server.py) run as processes of
their own on an X server of their own; the close reaches the program through the X server.

Usage: close_during_download_test.py PROGRAM SIMSTUB SOURCE_DIR [unittest args]

NUBIVANE_E2E_RUNNER, when set, is the command that runs the programs (wine with its X11 driver for
the Windows build); the wine server of the prefix NUBIVANE_E2E_WINEPREFIX is ended before and after
each test, so that its windows are drawn on this test's X server.
"""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from json_lines import lines_now, read_json_line, wait_until
from x_person import X

PROGRAM, SIMSTUB, TOP = (os.path.abspath(a) for a in sys.argv[1:4])
del sys.argv[1:4]

RUNNER = shlex.split(os.environ.get("NUBIVANE_E2E_RUNNER", ""))
WINEPREFIX = os.environ.get("NUBIVANE_E2E_WINEPREFIX", "")
SYSTEM_PYTHON = "/usr/bin/python3"
FRAME_TITLE = b"Nubivane lite"
START_S = 120  # wine starts slowly on a busy machine
# The download's own bounds are far longer (12 s of silence, 120 s in all), and the program
# carries on after them: a close that was lost never ends it in this time.
CLOSE_S = 20


def press_alt_f4(x):
    """Alt+F4 typed on the keyboard, to whichever window has it."""
    x.keys("Alt_L+F4")


class CloseDuringDownload(unittest.TestCase):
    """Every process is ended by its own id; the wine server of the runner's prefix is ended too."""

    def setUp(self):
        self.assertTrue(os.environ.get("DISPLAY"), "no DISPLAY: run it under tests/gui_common/own_display.sh")
        self.work = tempfile.mkdtemp(prefix="nub-close-")
        self.ipc = os.path.join(self.work, "ipc")
        os.mkdir(self.ipc)
        self.processes = []
        self.end_wine_server()
        self.x = X()

    def tearDown(self):
        self.x.close()
        for process in reversed(self.processes):
            if process.poll() is None:
                process.kill()
                process.wait(timeout=10)
            for pipe in (process.stdin, process.stdout):
                if pipe is not None:
                    pipe.close()
        self.end_wine_server()
        shutil.rmtree(self.work, ignore_errors=True)

    def end_wine_server(self):
        if WINEPREFIX:
            subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=WINEPREFIX),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)

    def start(self, argv, **options):
        process = subprocess.Popen(argv, **options)
        self.processes.append(process)
        return process

    def misbehaving_server(self, mode):
        server = self.start([SYSTEM_PYTHON, os.path.join(TOP, "tools", "misbehaving_server.py"), mode],
                            stdout=subprocess.PIPE, text=True)
        return server, "http://127.0.0.1:%d" % read_json_line(server, "ready", 20)["port"]

    def program_in_download(self, mode):
        """The program, its first download waiting on a server in that mode."""
        server, base = self.misbehaving_server(mode)
        stub = self.start(RUNNER + [SIMSTUB, "--quiet", "--lat", "50.0333", "--lon", "8.5706"],
                          stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                          env=dict(os.environ, NUBIVANE_IPC_DIR=self.ipc))
        read_json_line(stub, "ready", START_S)
        for name in ("airport.dat", "station.dat"):
            shutil.copy(os.path.join(TOP, "data", name), self.work)
        with open(os.path.join(self.work, "Nubivane.ini"), "w") as f:
            f.write("[General]\nMetar=3\nWeatherupdate=20\nDwlUpperair=0\nDwlAddWeather=0\nDwlStartup=1\n"
                    "CheckUpdateStartup=0\n")
        env = dict(os.environ, NUBIVANE_IPC_DIR=self.ipc, NUBIVANE_BOX_ANSWER="yes", NUBIVANE_TIME_SCALE="0.1",
                   ASAN_OPTIONS="detect_leaks=0", NUBIVANE_UPDATE_HOST=base, NUBIVANE_VATSIM_HOST=base)
        self.stderr_path = os.path.join(self.work, "program.err")
        with open(self.stderr_path, "w") as stderr:
            program = self.start(RUNNER + [PROGRAM], cwd=self.work, env=env, stdout=subprocess.DEVNULL,
                                 stderr=stderr)
        self.requests = [read_json_line(server, "request", START_S)["line"]]
        self.server = server
        return program

    def frame(self):
        return wait_until(lambda: self.x.shown_window(FRAME_TITLE), START_S, "the main window on the display")

    def more_requests(self):
        """The requests the server has had since the first, without waiting for more."""
        self.requests += [line for line in lines_now(self.server) if '"request"' in line]
        return self.requests[1:]

    def log(self):
        with open(os.path.join(self.work, "nubivane.log"), "rb") as f:
            return f.read().decode("utf-8", "replace")

    def box_lines(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return [line for line in f.read().splitlines() if line.startswith("[box] ")]

    def closed_in_download(self, mode, close):
        program = self.program_in_download(mode)
        frame = self.frame()
        time.sleep(1.5)  # the dripping server has sent a byte: the download shows its progress
        self.assertIsNone(program.poll(), "the program ended before the close")
        self.assertIn("Main: Download NOAA-Metar", self.log())
        sent = time.monotonic()
        close(frame)
        try:
            code = program.wait(timeout=CLOSE_S)
        except subprocess.TimeoutExpired:
            self.fail("the program was still running %d s after the close; boxes: %s; log ends: %s"
                      % (CLOSE_S, self.box_lines(), self.log().splitlines()[-3:]))
        took = time.monotonic() - sent
        print("%s server: the program ended %.2f s after the close" % (mode, took))
        self.assertEqual(code, 0)
        self.assertEqual(self.box_lines(), [])
        self.assertEqual(self.more_requests(), [], "a stopped download fell back to another feed")
        log = self.log()
        self.assertIn("Main: Nubivane Close", log.splitlines()[-1])
        # A stop is no failure of the feed: the next start must not offer to report it.
        self.assertNotIn("Error", log)
        return took

    def test_the_close_box_stops_a_download_from_a_silent_server(self):
        self.closed_in_download("silent-head", self.x.ask_to_close)

    def test_the_close_box_stops_a_download_from_a_dripping_server(self):
        self.closed_in_download("drip", self.x.ask_to_close)

    @unittest.skipUnless(RUNNER, "without a window manager Alt+F4 is no close request on Linux")
    def test_alt_f4_stops_a_download_from_a_dripping_server(self):
        self.closed_in_download("drip", lambda frame: press_alt_f4(self.x))


if __name__ == "__main__":
    unittest.main(verbosity=2)
