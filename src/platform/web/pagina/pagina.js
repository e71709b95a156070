// The page's side of the web backend (web.cpp): the canvas shows the picture, the keys typed to
// the page are the window's presses, and the console is standard output and error above an
// input line that is standard input. The program yields to the browser at each of its waits
// and the page wakes it with a press, the pause's end or a line; between waits nothing here
// runs, no frame loop and no timer.
'use strict';

(function () {
  var AMPLE = 801, ALT = 601;
  var LINIES = 1000;       // the console shows this many last lines; the download has them all
  var MAX_PENDENTS = 4096; // presses the program has not collected yet; more are dropped

  // The window's 16 colours as canvas pixels (bytes R, G, B, A in memory).
  var PALETA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];
  var pixels = new Uint32Array(16);
  for (var i = 0; i < 16; ++i) {
    var c = PALETA[i];
    pixels[i] = (0xFF000000 | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF)) >>> 0;
  }

  // The keys that make no text, with the desktop's codes. Tab is left to the browser, so the
  // keyboard can still leave the window.
  var TECLES = {
    ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Delete: 46,
    Enter: 13, Escape: 27, Backspace: 8
  };

  var finestra = document.getElementById('window');
  var ctx = finestra.getContext('2d');
  var consola = document.getElementById('console');
  var entrada = document.getElementById('input');
  var fi = document.getElementById('fi');
  var estatText = document.getElementById('estat');
  var traca = document.getElementById('traca');
  var terminal = document.getElementById('terminal');
  var capcalera = document.querySelector('header');

  var execucio = null; // the run under way: its output, its presses, its input

  function novaExecucio() {
    return {
      sortida: new Uint8Array(1 << 16), // every byte of standard output
      mida: 0,
      errors: '',                       // standard error, one character a byte
      estat: null,
      pendents: [],                     // presses not yet collected, code + 256 for a repeat
      despertarTecla: null,
      bytesEntrada: [],                 // typed and not yet read
      llegits: 0,
      finalEntrada: false,
      despertarEntrada: null,
      llegia: false,                    // the last wait was a read of the console
      trossos: [],                      // written since the last wait: [[classe, text], ...]
      noves: [],                        // whole lines not shown yet: [[classe, text], ...]
      actual: [],                       // the line begun
      canviada: false,
      blocs: [],                        // what the console shows: {node, linies}, oldest first
      mostrades: 0,                     // the lines in blocs
      nodeActual: null                  // the line begun, last in the console
    };
  }

  // -- the console

  function afegirText(e, classe, text) {
    var trossos = text.split('\n');
    for (var k = 0; k < trossos.length; ++k) {
      if (k > 0) {
        e.noves.push(e.actual);
        e.actual = [];
      }
      if (trossos[k] !== '') {
        var darrer = e.actual[e.actual.length - 1];
        if (darrer && darrer[0] === classe) darrer[1] += trossos[k];
        else e.actual.push([classe, trossos[k]]);
      }
    }
    if (e.noves.length > LINIES) e.noves.splice(0, e.noves.length - LINIES);
    e.canviada = true;
  }

  function afegirByte(e, classe, b) {
    if (classe === '') {
      if (e.mida === e.sortida.length) {
        var mes = new Uint8Array(e.sortida.length * 2);
        mes.set(e.sortida);
        e.sortida = mes;
      }
      e.sortida[e.mida++] = b;
    } else {
      e.errors += String.fromCharCode(b);
    }
    escriure(e, classe, String.fromCharCode(b));
  }

  // Shown at the next wait: a run of one class grows as one text.
  function escriure(e, classe, text) {
    var darrer = e.trossos[e.trossos.length - 1];
    if (darrer && darrer[0] === classe) darrer[1] += text;
    else e.trossos.push([classe, text]);
    e.canviada = true;
  }

  // The lines as nodes: the standard output's as text, the rest in spans of their class; each
  // line ends with its line end (an unfinished one, with final false, has none).
  function nodes(linies, final) {
    var f = document.createDocumentFragment();
    var text = '';
    for (var k = 0; k < linies.length; ++k) {
      var l = linies[k];
      for (var j = 0; j < l.length; ++j) {
        if (l[j][0] === '') {
          text += l[j][1];
        } else {
          if (text !== '') f.appendChild(document.createTextNode(text));
          text = '';
          var s = document.createElement('span');
          s.className = l[j][0];
          s.textContent = l[j][1];
          f.appendChild(s);
        }
      }
      if (final) text += '\n';
    }
    if (text !== '') f.appendChild(document.createTextNode(text));
    return f;
  }

  function bloc(linies) {
    var node = document.createElement('span');
    node.className = 'bloc';
    node.appendChild(nodes(linies, true));
    return { node: node, linies: linies };
  }

  // Shows what was written since; called where the program stops to wait, so a command's trace
  // is drawn once, whole. The new lines are one block of their own, so the page lays out only
  // them; the oldest lines beyond the bound go.
  function refrescar(e) {
    if (!e.canviada) return;
    e.canviada = false;
    for (var t = 0; t < e.trossos.length; ++t) afegirText(e, e.trossos[t][0], e.trossos[t][1]);
    e.trossos = [];
    if (!e.nodeActual) {
      e.nodeActual = document.createElement('span');
      consola.appendChild(e.nodeActual);
    }
    if (e.noves.length > 0) {
      var b = bloc(e.noves);
      e.noves = [];
      consola.insertBefore(b.node, e.nodeActual);
      e.blocs.push(b);
      e.mostrades += b.linies.length;
      var sobren = e.mostrades - LINIES;
      while (sobren > 0) {
        var primer = e.blocs[0];
        if (primer.linies.length <= sobren) {
          primer.node.remove();
          e.blocs.shift();
          sobren -= primer.linies.length;
          e.mostrades -= primer.linies.length;
        } else {
          var nou = bloc(primer.linies.slice(sobren));
          consola.replaceChild(nou.node, primer.node);
          e.blocs[0] = nou;
          e.mostrades -= sobren;
          sobren = 0;
        }
      }
    }
    e.nodeActual.replaceChildren(nodes([e.actual], false));
    consola.scrollTop = consola.scrollHeight;
  }

  // -- what the program calls at its waits (web.cpp)

  function pagina(e) {
    // Back from a read of the console, the window has the keys again.
    function esperaFinestra() {
      refrescar(e);
      if (e.llegia) {
        e.llegia = false;
        if (document.activeElement === entrada) finestra.focus();
      }
    }
    return {
      mostrar: function (heap, files, x0, y0, x1, y1) {
        var w = x1 - x0 + 1, h = y1 - y0 + 1;
        var im = ctx.createImageData(w, h);
        var px = new Uint32Array(im.data.buffer);
        var n = 0;
        for (var y = y0; y <= y1; ++y) {
          var fila = files + y * AMPLE + x0;
          for (var x = 0; x < w; ++x) px[n++] = pixels[heap[fila + x] & 15];
        }
        ctx.putImageData(im, x0, y0);
      },
      tecles: function (heap32, on, n) {
        var k = Math.min(n, e.pendents.length);
        for (var j = 0; j < k; ++j) heap32[on + j] = e.pendents[j];
        e.pendents.splice(0, k);
        return k;
      },
      esperarTecla: function () {
        esperaFinestra();
        if (e.pendents.length > 0) return Promise.resolve();
        return new Promise(function (r) { e.despertarTecla = r; });
      },
      pausa: function (ms) {
        esperaFinestra();
        return new Promise(function (r) { setTimeout(r, ms); });
      },
      acabar: function (estat) {
        acabar(e, estat, 'cub ended with status ' + estat +
          (estat === 0 ? ' (S was pressed).' : ' (a failure: see the console).'));
      },
      esperarEntrada: function () {
        refrescar(e);
        e.llegia = true;
        if (e.llegits < e.bytesEntrada.length || e.finalEntrada) return Promise.resolve();
        entrada.focus();
        return new Promise(function (r) { e.despertarEntrada = r; });
      }
    };
  }

  // -- the keys of the window

  function codiDe(ev) {
    if (Object.prototype.hasOwnProperty.call(TECLES, ev.key)) return TECLES[ev.key];
    if (ev.key.length > 0 && ev.key.length <= 2) {
      var c = ev.key.codePointAt(0);
      if (String.fromCodePoint(c) === ev.key && c >= 32 && c <= 255 && c !== 127) return c;
    }
    return -1;
  }

  document.addEventListener('keydown', function (ev) {
    var e = execucio;
    // The input line's keys are its own, even when the line they send moves the focus on.
    if (ev.target === entrada || document.activeElement === entrada) return;
    if (e === null || e.estat !== null) return;
    if (ev.ctrlKey || ev.altKey || ev.metaKey || ev.isComposing) return;
    var codi = codiDe(ev);
    if (codi < 0) return;
    if (document.activeElement === finestra || document.activeElement === document.body) {
      ev.preventDefault(); // no scrolling on the arrows and the space
    }
    if (e.pendents.length < MAX_PENDENTS) e.pendents.push(codi + (ev.repeat ? 256 : 0));
    if (e.despertarTecla) {
      var r = e.despertarTecla;
      e.despertarTecla = null;
      r();
    }
  });

  finestra.addEventListener('mousedown', function () { finestra.focus(); });

  // -- the input line: standard input

  function enviar(e, text, ambFi) {
    var bytes = new TextEncoder().encode(text);
    for (var k = 0; k < bytes.length; ++k) e.bytesEntrada.push(bytes[k]);
    if (ambFi) e.finalEntrada = true;
    escriure(e, 'eco', text); // echoed as a terminal echoes it
    refrescar(e);
    if (e.despertarEntrada) {
      var r = e.despertarEntrada;
      e.despertarEntrada = null;
      r();
    }
  }

  entrada.addEventListener('keydown', function (ev) {
    var e = execucio;
    if (e === null || e.finalEntrada) return;
    if (ev.key === 'Enter') {
      ev.preventDefault();
      var text = entrada.value;
      entrada.value = '';
      enviar(e, text + '\n', false);
    } else if (ev.ctrlKey && (ev.key === 'd' || ev.key === 'D')) {
      // The end of the input, after what the line holds (as Ctrl-D on a terminal's line).
      ev.preventDefault();
      var resta = entrada.value;
      entrada.value = '';
      enviar(e, resta, true);
      entrada.disabled = true;
      entrada.placeholder = 'the input has ended';
    }
  });

  // -- the window's size: a whole number of device pixels per pixel, as large as fits

  function ajustar() {
    var dpr = window.devicePixelRatio || 1;
    var ample = document.documentElement.clientWidth - 32;
    var alt = window.innerHeight - 330;
    var k = Math.max(1, Math.floor(Math.min(ample * dpr / AMPLE, alt * dpr / ALT)));
    finestra.style.width = (AMPLE * k / dpr) + 'px';
    finestra.style.height = (ALT * k / dpr) + 'px';
    var ample_pagina = Math.max(AMPLE * k / dpr, 360) + 'px';
    terminal.style.width = ample_pagina;
    capcalera.style.maxWidth = ample_pagina;
  }
  window.addEventListener('resize', ajustar);

  // -- a run, and the end

  function acabar(e, estat, text) {
    if (execucio !== e || e.estat !== null) return;
    e.estat = estat;
    refrescar(e);
    estatText.textContent = text;
    fi.hidden = false;
    entrada.disabled = true;
  }

  function comencar() {
    var e = novaExecucio();
    execucio = e;
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, AMPLE, ALT);
    consola.replaceChildren();
    fi.hidden = true;
    entrada.value = '';
    entrada.disabled = false;
    entrada.placeholder = '';
    finestra.focus();
    crearCub({
      pagina: pagina(e),
      stdin: function () {
        if (e.llegits < e.bytesEntrada.length) return e.bytesEntrada[e.llegits++];
        return e.finalEntrada ? null : undefined; // undefined: nothing yet, the read waits
      },
      stdout: function (b) { if (b !== null && b !== undefined) afegirByte(e, '', b & 255); },
      stderr: function (b) { if (b !== null && b !== undefined) afegirByte(e, 'err', b & 255); },
      print: function () {},
      printErr: function (t) { escriure(e, 'err', t + '\n'); },
      onAbort: function (motiu) {
        escriure(e, 'err', 'cub stopped: ' + motiu + '\n');
        acabar(e, null, 'cub stopped without a status.');
      }
    });
  }

  document.getElementById('tornar').addEventListener('click', comencar);

  traca.addEventListener('click', function () {
    var e = execucio;
    if (traca.dataset.url) URL.revokeObjectURL(traca.dataset.url);
    var url = URL.createObjectURL(new Blob([e.sortida.slice(0, e.mida)], { type: 'text/plain' }));
    traca.dataset.url = url;
    traca.href = url;
  });

  // For tests and for people who script the page.
  window.cub = {
    output: function (inici) {
      var e = execucio;
      var b = e.sortida.subarray(Math.max(0, inici || 0), e.mida);
      var s = '';
      for (var k = 0; k < b.length; k += 8192) {
        s += String.fromCharCode.apply(null, b.subarray(k, k + 8192));
      }
      return s;
    },
    errors: function () { return execucio.errors; },
    get status() { return execucio === null ? null : execucio.estat; }
  };

  ajustar();
  comencar();
})();
