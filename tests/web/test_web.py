"""The page in headless Chromium, served on 127.0.0.1 by this test and opened from file://: the
start picture read back from the canvas against the rasteriser, a walk and a rotation session
whose traces are the Linux build's for the same keys and answers, the failures and the end with
their statuses, and a page that does no work while it waits for a key.

    python3 test_web.py --site DIR --raster-dump PATH --fake-session PATH [--shots DIR]

Every case must run: a skipped case fails the run."""

import argparse
import base64
import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from arnes import STEP, config, fake_session, picture_of_calls  # noqa: E402
from arnes.pictures import Picture  # noqa: E402
from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

UP, LEFT, RIGHT, DOWN, COMMA, PERIOD, O, E, G, A = 38, 37, 39, 40, 44, 46, 111, 101, 103, 97
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"

opts = argparse.Namespace(site=None, shots=None)

# Counts the frame and timer callbacks the page gets, installed before any script of the page.
COMPTADOR = """
window.__crides = 0;
(function () {
  var raf = window.requestAnimationFrame, st = window.setTimeout, si = window.setInterval;
  window.requestAnimationFrame = function (f) {
    return raf.call(window, function (t) { ++window.__crides; f(t); });
  };
  window.setTimeout = function (f, ms) {
    var rest = Array.prototype.slice.call(arguments, 2);
    return st.call(window, function () { ++window.__crides; f.apply(null, rest); }, ms);
  };
  window.setInterval = function (f, ms) {
    return si.call(window, function () { ++window.__crides; f(); }, ms);
  };
})();
"""

# The canvas's pixels as base64 RGB.
PIXELS = """
var c = document.getElementById('window');
var d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
var s = '';
for (var i = 0; i < d.length; i += 4) {
  s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
}
return [c.width, c.height, btoa(s)];
"""

# The bytes behind the download link, one character a byte.
BAIXADA = """
var fet = arguments[arguments.length - 1];
fetch(document.getElementById('traca').href).then(function (r) { return r.arrayBuffer(); })
  .then(function (b) {
    var u = new Uint8Array(b), s = '';
    for (var i = 0; i < u.length; i += 8192) {
      s += String.fromCharCode.apply(null, u.subarray(i, i + 8192));
    }
    fet(s);
  });
"""


class Servidor:
    """The site folder on 127.0.0.1, a plain static file server with no special headers."""

    def __init__(self, carpeta):
        handler = functools.partial(Silencios, directory=carpeta)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.fil = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.fil.start()
        self.url = "http://127.0.0.1:%d/index.html" % self.httpd.server_address[1]

    def aturar(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Silencios(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def navegador(perfil):
    o = webdriver.ChromeOptions()
    o.binary_location = CHROMIUM
    for f in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
              "--disable-background-networking", "--disable-component-update", "--disable-sync",
              "--user-data-dir=" + perfil, "--window-size=1280,1200"):
        o.add_argument(f)
    if os.geteuid() == 0:
        o.add_argument("--no-sandbox")  # Chromium's sandbox does not run as root
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=o)


class Pagina(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.perfil = tempfile.mkdtemp(prefix="cub-web-chromium-")
        cls.servidor = Servidor(opts.site)
        cls.d = navegador(cls.perfil)
        cls.d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": COMPTADOR})
        # The start: the trace of the first picture and its DrawLine calls.
        status, cls.inici, cls.crides_inici = fake_session([])
        assert status == 3, status

    @classmethod
    def tearDownClass(cls):
        cls.d.quit()
        cls.servidor.aturar()
        shutil.rmtree(cls.perfil, ignore_errors=True)

    # -- helpers

    def obrir(self, url=None):
        self.d.get(url or self.servidor.url)
        self.esperar(lambda: self.sortida() == self.inici, "the start's trace")

    def js(self, codi, *args):
        return self.d.execute_script(codi, *args)

    def sortida(self):
        return self.js("return window.cub.output(0)").encode("latin-1")

    def esperar(self, condicio, que, temps=30):
        fi = time.monotonic() + temps
        while time.monotonic() < fi:
            if condicio():
                return
            time.sleep(0.05)
        self.fail("waited %d s for %s; the output ends %r, errors %r" % (
            temps, que, self.sortida()[-300:], self.js("return window.cub.errors()")))

    def quieta(self, temps=1.0):
        """The output once it has not grown for temps seconds."""
        abans = None
        while True:
            ara = self.sortida()
            if ara == abans:
                return ara
            abans = ara
            time.sleep(temps)

    def tecles(self, *tecles):
        ActionChains(self.d).send_keys(*tecles).perform()

    def consola(self):
        return self.js("return document.getElementById('console').textContent")

    def focus(self):
        return self.js("return document.activeElement && document.activeElement.id")

    def imatge(self):
        w, h, b = self.js(PIXELS)
        return Picture(w, h, base64.b64decode(b))

    def assert_imatge(self, crides):
        esperada = picture_of_calls(crides)
        vista = self.imatge()
        self.assertEqual(vista, esperada, vista.differences(esperada))

    def captura(self, nom):
        if opts.shots:
            os.makedirs(opts.shots, exist_ok=True)
            self.d.save_screenshot(os.path.join(opts.shots, nom))

    def desar(self, nom, dades):
        if opts.shots:
            os.makedirs(opts.shots, exist_ok=True)
            with open(os.path.join(opts.shots, nom), "wb") as f:
                f.write(dades)

    def assert_acaba(self, estat, error):
        self.esperar(lambda: self.js("return window.cub.status") is not None, "the end")
        self.assertEqual(self.js("return window.cub.status"), estat)
        self.assertEqual(self.js("return window.cub.errors()"), error)
        self.assertIn("status %d" % estat, self.d.find_element("id", "estat").text)
        self.assertTrue(self.d.find_element("id", "fi").is_displayed())
        if error:
            self.assertIn(error, self.consola())

    # -- the cases

    def test_start_picture_served_and_from_file(self):
        for url in (self.servidor.url,
                    "file://" + os.path.join(os.path.abspath(opts.site), "index.html")):
            with self.subTest(url=url.split(":")[0]):
                self.obrir(url)
                self.assert_imatge(self.crides_inici)
                # Shown at a whole number of device pixels per pixel.
                ample, dpr = self.js("return [document.getElementById('window')"
                                     ".getBoundingClientRect().width, devicePixelRatio]")
                escala = ample * dpr / 801
                self.assertGreaterEqual(escala, 1)
                self.assertAlmostEqual(escala, round(escala), places=3)

    def test_walk_with_the_lid_and_the_faces_then_s(self):
        codis = [UP, LEFT, O, COMMA, PERIOD, PERIOD, E, DOWN, RIGHT, O]
        status, esperada, crides = fake_session(codis)
        self.assertEqual(status, 3)
        self.obrir()
        self.assertEqual(self.focus(), "window")
        self.tecles(Keys.ARROW_UP, Keys.ARROW_LEFT, "o", ",", ".", Keys.DELETE, "e",
                    Keys.ARROW_DOWN, Keys.ARROW_RIGHT, "o")
        self.esperar(lambda: len(self.sortida()) >= len(esperada), "the walk's trace")
        self.assertEqual(self.quieta(0.7), esperada)
        self.assert_imatge(crides)
        self.assertEqual(self.js("return window.scrollY"), 0)  # the arrows scrolled nothing
        self.tecles("s")  # lower case: nothing
        self.tecles("S")
        self.assert_acaba(0, "")
        self.assertEqual(self.sortida(), esperada)
        # Started again: a new run from the start picture.
        self.d.find_element("id", "tornar").click()
        self.esperar(lambda: self.sortida() == self.inici, "the start again")
        self.assertIsNone(self.js("return window.cub.status"))

    def test_rotation_typed_in_the_input_line_stopped_by_a_key_then_ten_o(self):
        self.obrir()
        self.tecles("g")
        self.esperar(lambda: self.focus() == "input", "the input line's focus")
        entrada = self.d.find_element("id", "input")
        # Type-ahead: the later answers are typed before they are asked, several on a line.
        entrada.send_keys("0.5 0.5" + Keys.ENTER)
        entrada.send_keys("0" + Keys.ENTER + "0 0 1" + Keys.ENTER + "0.2" + Keys.ENTER)
        respostes = b"0.5 0.5\n0\n0 0 1\n0.2\n"
        self.esperar(lambda: self.sortida().count(STEP) >= 2, "two steps of the rotation")
        self.assertEqual(self.focus(), "window")
        # The answers are echoed in the console, as a terminal echoes them.
        self.assertIn("\n0 0 1\n", self.consola())
        self.tecles("a")
        passos = self.quieta().count(STEP)
        self.tecles(*(["o"] * 10))
        codis = [G, (A, 520 * passos - 260)] + [O] * 10
        status, esperada, crides = fake_session(codis, stdin_data=respostes)
        self.assertEqual(status, 3)
        self.assertEqual(esperada.count(STEP), passos)
        self.esperar(lambda: len(self.sortida()) >= len(esperada), "the ten o")
        self.assertEqual(self.quieta(0.5), esperada)
        self.assert_imatge(crides)
        self.captura("web_g_ten_o.png")
        self.desar("page_g_ten_o.trace", self.sortida())
        self.desar("linux_g_ten_o.trace", esperada)
        # The console shows the last lines only; the link gives every byte.
        self.assertGreater(esperada.count(b"\n"), 1000)
        ultimes = b"\n".join(esperada.split(b"\n")[-1001:])
        self.assertEqual(self.consola().encode("latin-1"), ultimes)
        self.d.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "deny"})
        self.d.find_element("id", "traca").click()
        baixada = self.d.execute_async_script(BAIXADA)
        self.assertEqual(baixada.encode("latin-1"), esperada)

    def test_a_bad_number_ends_with_status_1(self):
        status, esperada, _ = fake_session([G], stdin_data=b"0 0 x\n")
        self.assertEqual(status, 1)
        self.obrir()
        self.tecles("g")
        self.esperar(lambda: self.focus() == "input", "the input line's focus")
        self.d.find_element("id", "input").send_keys("0 0 x" + Keys.ENTER)
        self.assert_acaba(1, 'cub: malformed real number at the console: read "x"\n')
        self.assertEqual(self.sortida(), esperada)

    def test_the_end_of_the_input_ends_with_status_1(self):
        status, esperada, _ = fake_session([G], stdin_data=b"1 2")
        self.assertEqual(status, 1)
        self.obrir()
        self.tecles("g")
        self.esperar(lambda: self.focus() == "input", "the input line's focus")
        self.d.find_element("id", "input").send_keys("1 2" + Keys.CONTROL + "d" + Keys.NULL)
        self.assert_acaba(1, "cub: end of the console input: a real number was expected\n")
        self.assertEqual(self.sortida(), esperada)

    def test_idle_no_frame_or_timer_callbacks(self):
        self.obrir()
        time.sleep(1)
        abans = self.js("return window.__crides")
        time.sleep(3)
        self.assertEqual(self.js("return window.__crides"), abans, "callbacks while waiting")
        # A key is drawn with none either.
        status, esperada, crides = fake_session([LEFT])
        self.tecles(Keys.ARROW_LEFT)
        self.esperar(lambda: self.sortida() == esperada, "the left arrow's trace")
        self.assert_imatge(crides)
        time.sleep(2)
        self.assertEqual(self.js("return window.__crides"), abans, "callbacks after a key")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--site", required=True)
    p.add_argument("--raster-dump", required=True)
    p.add_argument("--fake-session", required=True)
    p.add_argument("--shots")
    known, rest = p.parse_known_args()
    opts.site, opts.shots = known.site, known.shots
    config.raster_dump, config.fake_session = known.raster_dump, known.fake_session
    result = unittest.main(argv=[sys.argv[0]] + rest, verbosity=2, exit=False).result
    if not result.wasSuccessful() or result.skipped:
        sys.exit(1)


if __name__ == "__main__":
    main()
