"""The web build's arithmetic beside the Linux build's: cub_numeros of both builds reads the same
numbers through the console's reader (the web build's converts with the C library's strtof,
the Linux build's with from_chars) and hashes the sine and cosine of a sample of all floats;
the outputs must be the same bytes. The numbers: the reader's unit tests' own cases, random
decimals of every length and exponent, and the exact midpoints between neighbouring floats with
numbers just either side, where a conversion that is not correctly rounded shows first. The web
one runs in headless Chromium, in a page of this test's served on 127.0.0.1.

    python3 test_numeros.py --linux PATH --web-js PATH"""

import argparse
import functools
import http.server
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from decimal import Decimal, getcontext
from fractions import Fraction

from test_web import Silencios, navegador

opts = argparse.Namespace(linux=None, web_js=None)

PAGINA = """<!doctype html>
<meta charset="utf-8">
<script>
var linies = [];
fetch('numeros.txt').then(function (r) { return r.arrayBuffer(); }).then(function (b) {
  var bytes = new Uint8Array(b), i = 0;
  var s = document.createElement('script');
  window.Module = {
    stdin: function () { return i < bytes.length ? bytes[i++] : null; },
    print: function (t) { linies.push(t); },
    printErr: function (t) { linies.push('E ' + t); }
  };
  s.src = 'cub_numeros.js';
  document.body.appendChild(s);
});
</script>
<body></body>
"""

CASOS = ("0 -0 5 +5 1e+2 12.5e-1 .5 5. 0.1 -0.25 1e-3 3.4028235e38 3.4028236e38 3.40282356e38 "
         "3.4028235677973366e38 3.4028235677973366163e38 7.038531e-26 1.17549435e-38 1e-40 "
         "1.4e-45 7e-46 7.006e-46 7.0064923216240854e-46 1e-50 -1e-50 1e39 -1e39 "
         "1e0000000000000000000005 1e-99999999999999999999 1e99999999999999999999").split()


def float32(b):
    return struct.unpack("<f", struct.pack("<I", b))[0]


def numeros():
    getcontext().prec = 300
    rng = random.Random(7)
    linies = list(CASOS)
    linies.append("0." + "0" * 992 + "1e1000")
    linies.append("1" * 995 + "e-997")
    for _ in range(30000):
        xifres = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 30)))
        p = rng.randint(0, len(xifres))
        s = xifres[:p] + ("." if rng.random() < 0.7 else "") + xifres[p:]
        if rng.random() < 0.7:
            s += "e%d" % rng.randint(-70, 45)
        linies.append(("-" if rng.random() < 0.5 else "") + s)
    for _ in range(10000):
        b = rng.randint(0, 0x7F7FFFFE)
        mig = (Fraction(float32(b)) + Fraction(float32(b + 1))) / 2
        exacte = Decimal(mig.numerator) / Decimal(mig.denominator)
        assert Fraction(exacte) == mig
        marge = Decimal(10) ** (exacte.adjusted() - 60)
        for v in (exacte, exacte + marge, exacte - marge):
            linies.append(format(v, "e"))
    return ("\n".join(linies) + "\n").encode()


class Numeros(unittest.TestCase):

    def test_the_reader_and_the_sine_give_the_linux_builds_bits(self):
        entrada = numeros()
        linux = subprocess.run([opts.linux], input=entrada, stdout=subprocess.PIPE,
                               check=True, timeout=300).stdout
        self.assertTrue(linux.endswith(b"END\n"))

        carpeta = tempfile.mkdtemp(prefix="cub-numeros-")
        self.addCleanup(shutil.rmtree, carpeta, ignore_errors=True)
        shutil.copy(opts.web_js, os.path.join(carpeta, "cub_numeros.js"))
        with open(os.path.join(carpeta, "numeros.txt"), "wb") as f:
            f.write(entrada)
        with open(os.path.join(carpeta, "index.html"), "w") as f:
            f.write(PAGINA)
        httpd = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(Silencios, directory=carpeta))
        threading.Thread(target=httpd.serve_forever, daemon=True).start()
        self.addCleanup(httpd.server_close)
        self.addCleanup(httpd.shutdown)
        perfil = tempfile.mkdtemp(prefix="cub-numeros-chromium-")
        self.addCleanup(shutil.rmtree, perfil, ignore_errors=True)
        d = navegador(perfil)
        self.addCleanup(d.quit)
        d.get("http://127.0.0.1:%d/index.html" % httpd.server_address[1])
        fi = time.monotonic() + 300
        while d.execute_script("return linies.length && linies[linies.length - 1]") != "END":
            self.assertLess(time.monotonic(), fi, "the web build's numbers never ended")
            time.sleep(0.2)
        web = (d.execute_script("return linies.join('\\n')") + "\n").encode()

        self.assertEqual(len(web.splitlines()), len(linux.splitlines()))
        for i, (w, l) in enumerate(zip(web.splitlines(), linux.splitlines())):
            self.assertEqual(w, l, "line %d: the web build reads or computes %r, Linux %r" % (
                i + 1, w, l))
        print("numeros: %d numbers and the sine and cosine of %s floats, the same bits" % (
            len(entrada.splitlines()), linux.splitlines()[-2].split()[2].decode()))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--linux", required=True)
    p.add_argument("--web-js", required=True)
    known, rest = p.parse_known_args()
    opts.linux, opts.web_js = known.linux, known.web_js
    result = unittest.main(argv=[sys.argv[0]] + rest, verbosity=2, exit=False).result
    if not result.wasSuccessful() or result.skipped:
        sys.exit(1)


if __name__ == "__main__":
    main()
