"""The page's figures beside the desktop build's, in one run: load to the first complete
picture, the bytes a server sends for the page (gzip), and the CPU of an arrow key. Rounds of
the page in headless Chromium and of the desktop program under an Xvfb of its own alternate;
the figures are medians. Nothing here is asserted: the figures are printed.

    NODE_PATH=/usr/share/nodejs /usr/bin/python3 bench/web_figures.py \
        [--site build/web/site] [--desktop build/release/cub] [--rounds 7] [--presses 100]

(bench/web_figures.sh builds both first.)

The page: from the navigation's start (its time origin) to the browser's first frame after the
canvas got its first picture, the HTTP cache off, served on 127.0.0.1; the CPU of a key is the
page's renderer process's (from /proc: the key's event, the program, the canvas, the console,
their style, layout and paint), and beside it that of all of Chromium's processes (which adds
the browser's input routing, the GPU process's compositing and the keys sent over DevTools). The desktop
program: bench/measure.py's session, from the fork to the first complete frame seen in the
window, and the program's own CPU a key. The keys are right and left arrows in turn, a press
every 15 to 35 ms once the previous one's picture is there.
"""

import argparse
import functools
import gzip
import http.server
import os
import random
import shutil
import statistics
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import measure  # noqa: E402
from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402

# Notes the first putImageData and the frame after it: the page's first complete picture (the
# program hands the picture over whole, once drawn).
PRIMER_QUADRE = """
(function () {
  var put = CanvasRenderingContext2D.prototype.putImageData;
  window.__quadre = null;
  CanvasRenderingContext2D.prototype.putImageData = function () {
    var r = put.apply(this, arguments);
    if (window.__posat === undefined) {
      window.__posat = performance.now();
      requestAnimationFrame(function () { window.__quadre = performance.now(); });
    }
    return r;
  };
})();
"""

TECLES = {"ArrowRight": 39, "ArrowLeft": 37}


class Silencios(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def navegador(perfil):
    o = webdriver.ChromeOptions()
    o.binary_location = "/usr/bin/chromium"
    for f in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
              "--disable-background-networking", "--disable-component-update", "--disable-sync",
              "--user-data-dir=" + perfil, "--window-size=1280,1000"):
        o.add_argument(f)
    if os.geteuid() == 0:
        o.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=o)


def arbre(pid):
    """pid and its descendants."""
    fills = {}
    for d in os.listdir("/proc"):
        if d.isdigit():
            try:
                with open("/proc/%s/stat" % d) as f:
                    camps = f.read().rsplit(")", 1)[1].split()
                fills.setdefault(int(camps[1]), []).append(int(d))
            except OSError:
                pass
    tots, pila = [], [pid]
    while pila:
        p = pila.pop()
        tots.append(p)
        pila.extend(fills.get(p, []))
    return tots


def cpu_arbre(pid, tipus=None):
    """The CPU seconds of pid and its descendants; with tipus, of those Chromium started as
    that --type only (renderer: the page's process)."""
    total = 0.0
    for p in arbre(pid):
        try:
            if tipus is not None:
                with open("/proc/%d/cmdline" % p, "rb") as f:
                    # Chromium rewrites its processes' command lines into one string.
                    if b"--type=" + tipus.encode() + b" " not in f.read().replace(b"\0", b" "):
                        continue
            total += measure.cpu_seconds(p)
        except OSError:
            pass
    return total


def tecla(d, nom):
    for tipus in ("rawKeyDown", "keyUp"):
        d.execute_cdp_cmd("Input.dispatchKeyEvent", {
            "type": tipus, "key": nom, "code": nom, "windowsVirtualKeyCode": TECLES[nom],
            "nativeVirtualKeyCode": TECLES[nom]})


def sessio_pagina(d, url, presses, rng, chromium_pid):
    r = {}
    d.get(url)
    fi = time.monotonic() + 30
    while d.execute_script("return window.__quadre") is None:
        if time.monotonic() > fi:
            raise TimeoutError("the page showed no picture")
        time.sleep(0.02)
    r["launch"] = d.execute_script("return window.__quadre") / 1000
    r["posat"] = d.execute_script("return window.__posat") / 1000
    time.sleep(0.5)
    # Only the bytes since the last key are asked for: the question costs the page little.
    nous = lambda n: d.execute_script("return window.cub.output(arguments[0]).length", n)  # noqa: E731
    n = nous(0)
    renderer0, cpu0 = cpu_arbre(chromium_pid, "renderer"), cpu_arbre(chromium_pid)
    for i in range(presses):
        tecla(d, "ArrowRight" if i % 2 == 0 else "ArrowLeft")
        fi = time.monotonic() + 5
        while True:
            m = nous(n)
            if m > 0:
                break
            if time.monotonic() > fi:
                raise TimeoutError("press %d: no trace" % i)
        n += m
        time.sleep(rng.uniform(0.015, 0.035))
    r["task_key"] = (cpu_arbre(chromium_pid, "renderer") - renderer0) / presses
    r["cpu_key"] = (cpu_arbre(chromium_pid) - cpu0) / presses
    return r


def mida_gzip(carpeta):
    brut = comprimit = 0
    for f in sorted(os.listdir(carpeta)):
        with open(os.path.join(carpeta, f), "rb") as fh:
            dades = fh.read()
        brut += len(dades)
        comprimit += len(gzip.compress(dades, 9))
    return brut, comprimit


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--site", default=os.path.join(ROOT, "build", "web", "site"))
    p.add_argument("--desktop", default=os.path.join(ROOT, "build", "release", "cub"))
    p.add_argument("--rounds", type=int, default=7)
    p.add_argument("--presses", type=int, default=100)
    a = p.parse_args()
    rng = random.Random(1)

    httpd = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Silencios, directory=a.site))
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d/index.html" % httpd.server_address[1]
    perfil = tempfile.mkdtemp(prefix="cub-web-bench-")
    d = navegador(perfil)
    try:
        d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": PRIMER_QUADRE})
        d.execute_cdp_cmd("Network.enable", {})
        d.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        chromium = d.service.process.pid  # chromedriver; Chromium's processes are below it
        web, desk = [], []
        for rnd in range(a.rounds):
            for qui in (("web", "desktop") if rnd % 2 == 0 else ("desktop", "web")):
                if qui == "web":
                    r = sessio_pagina(d, url, a.presses, rng, chromium)
                    web.append(r)
                    print("page    load to first frame %6.1f ms (picture put at %6.1f ms); "
                          "a key: CPU of the page's renderer %.2f ms, all of Chromium %.2f ms"
                          % (1000 * r["launch"], 1000 * r["posat"], 1000 * r["task_key"],
                             1000 * r["cpu_key"]), flush=True)
                else:
                    r = measure.session(a.desktop, 0, a.presses, rng)
                    desk.append(r)
                    print("desktop launch to first complete frame %6.1f ms; a key: CPU %.2f ms"
                          % (1000 * r["launch"], 1000 * r["cpu_key"]), flush=True)
    finally:
        d.quit()
        httpd.shutdown()
        shutil.rmtree(perfil, ignore_errors=True)

    brut, comprimit = mida_gzip(a.site)
    estrip = tempfile.mkdtemp()
    copia = os.path.join(estrip, "cub")
    shutil.copy(a.desktop, copia)
    os.system("strip '%s'" % copia)
    with open(copia, "rb") as f:
        prog = f.read()
    shutil.rmtree(estrip)

    med = lambda rs, k: statistics.median(r[k] for r in rs)  # noqa: E731
    print()
    print("Medians of %d rounds, %d arrow keys each:" % (a.rounds, a.presses))
    print("| | page (headless Chromium) | desktop (SDL, Xvfb) | page / desktop |")
    print("|---|---|---|---|")
    lw, ld = med(web, "launch"), med(desk, "launch")
    print("| load to first complete picture | %.0f ms | %.0f ms | %.2f |"
          % (1000 * lw, 1000 * ld, lw / ld))
    tw, cw, cd = med(web, "task_key"), med(web, "cpu_key"), med(desk, "cpu_key")
    print("| CPU a key: the page's renderer process | %.2f ms | %.2f ms | %.2f |"
          % (1000 * tw, 1000 * cd, tw / cd))
    print("| CPU a key: all of Chromium | %.2f ms | | %.2f |" % (1000 * cw, cw / cd))
    print("| size sent (gzip -9) | %d KB (%d KB unpacked) | %d KB (stripped program, %d KB; "
          "SDL2 besides) | |" % (comprimit // 1024, brut // 1024,
                                 len(gzip.compress(prog, 9)) // 1024, len(prog) // 1024))


if __name__ == "__main__":
    main()
