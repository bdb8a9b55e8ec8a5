// What a host of the web build calls on its own thread: Module.vesk. The
// host passes Module.veskHost (with `page` for a page, see
// platform/web_library.js) and Module.veskEnv (the environment) when it
// creates the module.
//   vesk.feed(bytes)     appends bytes to standard input; returns how many
//                        fit (the host keeps the rest and feeds it later)
//   vesk.end()           the end of standard input, after the last byte
//   vesk.queued()        how many bytes fed are not read yet
//   vesk.waiting()       true while the interpreter waits for input
//   vesk.takeOutput()    before main: standard output and error come
//                        through output() instead of the file system
//   vesk.output(each)    calls each(fd, bytes) for what was written since,
//                        in order; false when there was nothing
//   vesk.running()       true while a program runs (or waits for input)
//   vesk.interrupt()     what Ctrl+C does at a terminal: stops the run, or
//                        drops the line at the prompt
//   vesk.closeBox(slot)  the user closed the window of slot
//   vesk.key(slot, code, down), vesk.focusOut(slot), vesk.pointer(slot, x,
//   y), vesk.button(slot, button, down, x, y)   keys (VKey_ codes) and the
//                        mouse (pixels, VMouse_ buttons) on that window
Module['preRun'] = [].concat(Module['preRun'] || [], function() {
  var env = Module['veskEnv'] || {};
  for (var name in env) ENV[name] = env[name];
  // What isatty() finds (see console_web.c): the page's console is a
  // terminal, and under node the descriptors are this process's own.
  // A stream without a terminal device of its own gets one with nothing to
  // flush, which the file system's shutdown at exit asks for.
  addOnInit(function() {
    for (var fd = 0; fd < 3; fd++) {
      var stream = FS.streams[fd];
      if (!stream) continue;
      var tty = ENVIRONMENT_IS_NODE ? require('tty').isatty(fd) : true;
      stream.tty = tty ? stream.tty || {ops: {flush: function() {}}} : false;
    }
  });
});

Module['vesk'] = (function() {
  // The queue of platform/console_web.c, in 32-bit words: head, tail,
  // ended, waiting, size, then the bytes (console_web.c asserts these
  // offsets, and those of the output ring below).
  var Head = 0, Tail = 1, Ended = 2, Waiting = 3, Size = 4, Bytes = 20;
  function words() {
    return new Int32Array(wasmMemory.buffer, Module['_vWebInput'](), Bytes / 4);
  }
  // The output ring of the same file: head, tail, taken, size, then the
  // records (a little-endian header fd << 24 | length, and the bytes).
  var OutHead = 0, OutTail = 1, Taken = 2, OutSize = 3, OutBytes = 16;
  function outWords() {
    return new Int32Array(wasmMemory.buffer, Module['_vWebOutput'](), OutBytes / 4);
  }
  return {
    takeOutput: function() {
      Atomics.store(outWords(), Taken, 1);
    },
    output: function(each) {
      var w = outWords(), size = w[OutSize];
      var data = new Uint8Array(wasmMemory.buffer, w.byteOffset + OutBytes, size);
      var head = Atomics.load(w, OutHead) >>> 0, tail = Atomics.load(w, OutTail) >>> 0;
      if (head === tail) return false;
      while (tail !== head) {
        var header = 0;
        for (var k = 0; k < 4; k++) header |= data[(tail + k) % size] << (8 * k);
        var n = header & 0xffffff, at = (tail + 4) % size, bytes = new Uint8Array(n);
        var first = Math.min(n, size - at);
        bytes.set(data.subarray(at, at + first));
        bytes.set(data.subarray(0, n - first), first);
        each(header >>> 24, bytes);
        tail = (tail + 4 + n) >>> 0;
      }
      Atomics.store(w, OutTail, tail | 0);
      Atomics.notify(w, OutTail);
      return true;
    },
    queued: function() {
      var w = words();
      return (Atomics.load(w, Head) - Atomics.load(w, Tail)) >>> 0;
    },
    feed: function(bytes) {
      var w = words(), size = w[Size];
      var data = new Uint8Array(wasmMemory.buffer, w.byteOffset + Bytes, size);
      var head = Atomics.load(w, Head) >>> 0, tail = Atomics.load(w, Tail) >>> 0;
      var n = Math.min(size - ((head - tail) >>> 0), bytes.length);
      for (var k = 0; k < n; k++) data[((head + k) >>> 0) % size] = bytes[k];
      Atomics.store(w, Head, (head + n) | 0);
      Atomics.notify(w, Head);
      return n;
    },
    end: function() {
      var w = words();
      Atomics.store(w, Ended, 1);
      Atomics.notify(w, Head);
    },
    waiting: function() {
      return Atomics.load(words(), Waiting) !== 0;
    },
    running: function() {
      return Module['_vWebRunning']() !== 0;
    },
    interrupt: function() {
      Module['_vWebInterrupt']();
    },
    closeBox: function(slot) {
      Module['_vWebWinCloseBox'](slot);
    },
    key: function(slot, code, down) {
      Module['_vWebWinKey'](slot, code, down ? 1 : 0);
    },
    focusOut: function(slot) {
      Module['_vWebWinFocusOut'](slot);
    },
    pointer: function(slot, x, y) {
      Module['_vWebWinPointer'](slot, x, y);
    },
    button: function(slot, button, down, x, y) {
      Module['_vWebWinButton'](slot, button, down ? 1 : 0, x, y);
    },
  };
})();
