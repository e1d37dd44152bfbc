"""A headless Chromium driven through the DevTools protocol over a pipe (no network, no
websocket: the browser reads requests on its descriptor 3 and answers on 4, each message a JSON
text ended by a zero byte). PELLAGO_CHROMIUM names the browser to run; PELLAGO_CHROMIUM_LOG=1
lets its own messages through to standard error."""

import json
import os
import select
import shutil
import subprocess
import tempfile
import time


class BrowserUnavailable(Exception):
    """Chromium is not installed or does not start here."""


def find_chromium():
    named = os.environ.get("PELLAGO_CHROMIUM")
    if named:
        return named
    for name in ("chromium", "chromium-browser", "google-chrome", "chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    def __init__(self, width=1400, height=900):
        binary = find_chromium()
        if not binary:
            raise BrowserUnavailable("no chromium on PATH (or PELLAGO_CHROMIUM)")
        self.profile = tempfile.mkdtemp(prefix="pellago-chromium-")
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()
        args = [binary, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-extensions", "--hide-scrollbars",
                "--user-data-dir=" + self.profile, "--remote-debugging-pipe",
                "--window-size=%d,%d" % (width, height)]
        # Chromium's sandbox refuses to run as root.
        if hasattr(os, "getuid") and os.getuid() == 0:
            args.append("--no-sandbox")
        args.append("about:blank")

        # The child's descriptors 3 and 4, whatever numbers the pipes have here; descriptors
        # that are not passed are closed after this runs.
        def child_fds():
            reading, writing = os.dup(to_browser_read), os.dup(from_browser_write)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        try:
            self.process = subprocess.Popen(
                args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=None if os.environ.get("PELLAGO_CHROMIUM_LOG") else subprocess.DEVNULL,
                pass_fds=(3, 4),
                preexec_fn=child_fds)
        except OSError as error:
            shutil.rmtree(self.profile, ignore_errors=True)
            raise BrowserUnavailable("chromium does not start: %s" % error)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._buffer = b""
        self._next_id = 0
        self.events = []
        self.session = None
        try:
            targets = self.call("Target.getTargets", timeout=30)
        except Exception as error:
            self.close()
            raise BrowserUnavailable("chromium does not answer: %s" % error)
        page = [t for t in targets["targetInfos"] if t["type"] == "page"]
        if page:
            target = page[0]["targetId"]
        else:
            target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget",
                                 {"targetId": target, "flatten": True})["sessionId"]

    def _send(self, message):
        data = json.dumps(message).encode() + b"\0"
        while data:
            written = os.write(self._to_browser, data)
            data = data[written:]

    def _receive(self, deadline):
        while b"\0" not in self._buffer:
            if time.monotonic() > deadline:
                raise TimeoutError("no answer from chromium")
            if self.process.poll() is not None:
                raise BrowserUnavailable("chromium ended (exit %s)" % self.process.returncode)
            ready, _, _ = select.select([self._from_browser], [], [], 0.2)
            if ready:
                chunk = os.read(self._from_browser, 1 << 20)
                if not chunk:
                    raise BrowserUnavailable("chromium closed its pipe")
                self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, timeout=60):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if self.session and not method.startswith("Target."):
            message["sessionId"] = self.session
        self._send(message)
        deadline = time.monotonic() + timeout
        while True:
            answer = self._receive(deadline)
            if answer.get("id") == self._next_id:
                if "error" in answer:
                    raise RuntimeError("%s: %s" % (method, answer["error"]))
                return answer.get("result", {})
            if "method" in answer:
                self.events.append(answer)

    def wait_for(self, method, timeout=60):
        """The first event of that name since the last wait, waiting for it if need be."""
        deadline = time.monotonic() + timeout
        while True:
            for i, event in enumerate(self.events):
                if event["method"] == method:
                    del self.events[: i + 1]
                    return event
            self.events.append(self._receive(deadline))

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
        if "exceptionDetails" in result:
            raise RuntimeError("script failed: %s" % result["exceptionDetails"])
        return result["result"].get("value")

    def close(self):
        try:
            if self.process.poll() is None:
                try:
                    self.call("Browser.close", timeout=5)
                except Exception:
                    pass
                try:
                    self.process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    self.process.kill()
                    self.process.wait()
        finally:
            for fd in (self._to_browser, self._from_browser):
                try:
                    os.close(fd)
                except OSError:
                    pass
            shutil.rmtree(self.profile, ignore_errors=True)
