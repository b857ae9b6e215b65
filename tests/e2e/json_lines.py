"""What the end-to-end tests share: reading the JSON lines that the stand-in and the test servers
print, and a bounded wait.

A process's output is read from its descriptor, never through Python's buffered file: lines that
such a buffer already holds are invisible to select(), and its readline() waits without bound for
the end of a line that may never come."""
import json
import os
import select
import time


class _Lines:
    """Whole lines of one pipe, as they arrive."""

    def __init__(self, pipe):
        self.fd = pipe.fileno()
        self.pending = b""
        self.ended = False

    def next(self, end):
        """The next whole line, or None once the output has ended or the clock reaches end."""
        while True:
            cut = self.pending.find(b"\n")
            if cut >= 0:
                line, self.pending = self.pending[:cut + 1], self.pending[cut + 1:]
                return line.decode("utf-8", "replace")
            if self.ended:
                return None
            ready, _, _ = select.select([self.fd], [], [], max(0.0, end - time.monotonic()))
            if not ready:
                return None
            piece = os.read(self.fd, 65536)
            if not piece:
                self.ended = True
                # A last line without its end is still a line.
                if self.pending:
                    line, self.pending = self.pending, b""
                    return line.decode("utf-8", "replace")
                return None
            self.pending += piece


_readers = {}


def _lines(process):
    reader = _readers.get(id(process))
    if reader is None or reader[0] is not process:
        reader = (process, _Lines(process.stdout))
        _readers[id(process)] = reader
    return reader[1]


def read_json_line(process, kind, seconds):
    """The first line of the process's output that is a JSON object of that kind."""
    lines = _lines(process)
    end = time.monotonic() + seconds
    while True:
        line = lines.next(end)
        if line is None:
            break
        try:
            event = json.loads(line)
        except ValueError:
            continue
        if isinstance(event, dict) and event.get("kind") == kind:
            return event
    why = "its output ended" if lines.ended else "none came"
    raise AssertionError("no %s line within %d s: %s" % (kind, seconds, why))


def lines_now(process):
    """Every whole line the process has printed and no one has read yet, without waiting."""
    lines = _lines(process)
    now = time.monotonic()
    found = []
    while True:
        line = lines.next(now)
        if line is None:
            return found
        found.append(line)


def wait_until(condition, seconds, what, poll_s=0.05):
    """The condition's first true value, polled until the bound."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(poll_s)
    raise AssertionError("gave up waiting for " + what)
