"""The JSON-line reader the end-to-end tests wait with: it must see every line as it comes and
never wait past its bound."""
import subprocess
import sys
import time
import unittest

from json_lines import lines_now, read_json_line

# A child that prints what the test sends it on standard input, at once.
ECHO = "import sys\nfor line in sys.stdin:\n    sys.stdout.write(line.replace('|', '\\n'))\n    sys.stdout.flush()\n"


class JsonLines(unittest.TestCase):
    def setUp(self):
        self.child = subprocess.Popen([sys.executable, "-c", ECHO], stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, text=True)

    def tearDown(self):
        self.child.kill()
        self.child.wait(timeout=10)
        self.child.stdin.close()
        self.child.stdout.close()

    def send(self, text):
        self.child.stdin.write(text + "\n")
        self.child.stdin.flush()

    def test_lines_that_came_together_are_each_found(self):
        self.send('{"kind": "ready"}|{"kind": "request", "line": "GET /a"}|{"kind": "request", "line": "GET /b"}')
        self.assertEqual(read_json_line(self.child, "ready", 10), {"kind": "ready"})
        started = time.monotonic()
        self.assertEqual(read_json_line(self.child, "request", 10)["line"], "GET /a")
        self.assertLess(time.monotonic() - started, 5, "a line already read waited for the bound")
        self.assertEqual(lines_now(self.child), ['{"kind": "request", "line": "GET /b"}\n'])
        self.assertEqual(lines_now(self.child), [])

    def test_a_line_without_its_end_ends_the_wait_at_the_bound(self):
        self.child.stdin.write('{"kind": "ready"')
        self.child.stdin.flush()
        started = time.monotonic()
        with self.assertRaisesRegex(AssertionError, "no ready line within 1 s"):
            read_json_line(self.child, "ready", 1)
        self.assertLess(time.monotonic() - started, 5)

    def test_other_kinds_and_other_text_are_passed_over(self):
        self.send('not json|[1, 2]|{"kind": "input", "ok": true}|{"kind": "ready", "port": 5}')
        self.assertEqual(read_json_line(self.child, "ready", 10)["port"], 5)

    def test_the_end_of_the_output_is_told(self):
        self.child.stdin.close()
        with self.assertRaisesRegex(AssertionError, "its output ended"):
            read_json_line(self.child, "ready", 10)


if __name__ == "__main__":
    unittest.main()
