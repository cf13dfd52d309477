"""tools/serve-web, the project's server of the site: a file with
compressed copies beside it is sent as the copy the request's
Accept-Encoding takes, brotli first, with its own type, the copy's length,
Content-Encoding and Vary; as itself otherwise; every answer with the
headers of cross-origin isolation.

Run from the source tree: python3 -m tests.web.test_serve_web."""

import gzip
import http.client
import os
import socket
import subprocess
import tempfile
import time
import unittest

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVE_WEB = os.path.join(SOURCE_DIR, "tools", "serve-web")

MODULE = b"\0asm\1\0\0\0" + bytes(range(256)) * 8
TEXT = b"export const greeting = 'ciao';\n" * 40


class ServeWeb(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = tempfile.TemporaryDirectory()
        site = cls.site.name
        # The copies' bytes differ from the file's and from each other: an
        # answer shows which one was sent.
        for name, data in (("vortano.wasm", MODULE), ("page.js", TEXT)):
            with open(os.path.join(site, name), "wb") as f:
                f.write(data)
            with open(os.path.join(site, name + ".gz"), "wb") as f:
                f.write(gzip.compress(data, mtime=0))
            with open(os.path.join(site, name + ".br"), "wb") as f:
                f.write(b"brotli " + name.encode())
        with open(os.path.join(site, "index.html"), "wb") as f:
            f.write(b"<!doctype html><title>vortano</title>\n")
        with open(os.path.join(site, "index.html.br"), "wb") as f:
            f.write(b"brotli index.html")
        with open(os.path.join(site, "vortano-source.tar.gz"), "wb") as f:
            f.write(gzip.compress(b"a tarball", mtime=0))
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            cls.port = s.getsockname()[1]
        cls.server = subprocess.Popen([SERVE_WEB, site, "127.0.0.1", str(cls.port)],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while True:
            try:
                socket.create_connection(("127.0.0.1", cls.port), timeout=1).close()
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(timeout=10)
        cls.site.cleanup()

    def get(self, path, method="GET", **headers):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            connection.request(method, path, headers=headers)
            response = connection.getresponse()
            return response.status, {k.lower(): v for k, v in response.getheaders()}, response.read()
        finally:
            connection.close()

    def test_the_copy_that_the_request_takes(self):
        site = self.site.name
        with open(os.path.join(site, "vortano.wasm.gz"), "rb") as f:
            module_gzip = f.read()
        cases = [
            # path, Accept-Encoding (None: no header), encoding sent, body
            ("/vortano.wasm", "gzip, deflate, br, zstd", "br", b"brotli vortano.wasm"),
            ("/vortano.wasm", "gzip", "gzip", module_gzip),
            ("/vortano.wasm", "br;q=0, gzip;q=0.5", "gzip", module_gzip),
            ("/vortano.wasm", "gzip;q=0, br;q=0", None, MODULE),
            ("/vortano.wasm", "identity", None, MODULE),
            ("/vortano.wasm", "*", "br", b"brotli vortano.wasm"),
            ("/vortano.wasm", None, None, MODULE),
            ("/page.js?v=1", "br", "br", b"brotli page.js"),
            # A folder's address is its index.html, whose only copy is brotli.
            ("/", "gzip, br", "br", b"brotli index.html"),
            ("/", "gzip", None, b"<!doctype html><title>vortano</title>\n"),
        ]
        for path, accepted, encoding, body in cases:
            with self.subTest(path=path, accepted=accepted):
                headers = {} if accepted is None else {"Accept-Encoding": accepted}
                status, answer, data = self.get(path, **headers)
                self.assertEqual(status, 200)
                self.assertEqual(data, body)
                self.assertEqual(answer.get("content-encoding"), encoding)
                self.assertEqual(answer["content-length"], str(len(body)))
                self.assertEqual(answer.get("vary"), "Accept-Encoding")
                expected_type = {"/": "text/html", "/page.js?v=1": "text/javascript"}.get(path, "application/wasm")
                self.assertEqual(answer["content-type"], expected_type)
                self.assertEqual(answer["cross-origin-embedder-policy"], "require-corp")
                self.assertEqual(answer["cross-origin-opener-policy"], "same-origin")

    def test_head_and_unchanged(self):
        status, answer, data = self.get("/vortano.wasm", method="HEAD", **{"Accept-Encoding": "br"})
        self.assertEqual((status, data, answer["content-encoding"]), (200, b"", "br"))
        modified = answer["last-modified"]
        status, answer, data = self.get("/vortano.wasm", **{"Accept-Encoding": "br", "If-Modified-Since": modified})
        self.assertEqual((status, data), (304, b""))
        self.assertEqual(answer.get("vary"), "Accept-Encoding")

    def test_files_without_copies_as_they_are(self):
        # The tarball is gzip data itself, not a copy of anything.
        status, answer, data = self.get("/vortano-source.tar.gz", **{"Accept-Encoding": "gzip, br"})
        self.assertEqual(status, 200)
        self.assertEqual(data, gzip.compress(b"a tarball", mtime=0))
        self.assertNotIn("content-encoding", answer)
        self.assertNotIn("vary", answer)
        self.assertEqual(self.get("/missing.js", **{"Accept-Encoding": "br"})[0], 404)


if __name__ == "__main__":
    unittest.main(verbosity=2)
