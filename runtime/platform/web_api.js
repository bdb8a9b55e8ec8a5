// What a host of the web build calls on its own thread: Module.vesk. The
// host passes Module.veskHost (with `page` for a page, see
// platform/web_library.js) and Module.veskEnv (the environment) when it
// creates the module.
//   vesk.feed(bytes)     appends bytes to standard input; returns how many
//                        fit (the host keeps the rest and feeds it later)
//   vesk.end()           the end of standard input, after the last byte
//   vesk.waiting()       true while the interpreter waits for input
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
  addOnInit(function() {
    for (var fd = 0; fd < 3; fd++)
      if (FS.streams[fd]) FS.streams[fd].tty = ENVIRONMENT_IS_NODE ? require('tty').isatty(fd) : true;
  });
});

Module['vesk'] = (function() {
  // The queue of platform/console_web.c, in 32-bit words: head, tail,
  // ended, waiting, size, then the bytes.
  var Head = 0, Tail = 1, Ended = 2, Waiting = 3, Size = 4, Bytes = 20;
  function words() {
    return new Int32Array(wasmMemory.buffer, Module['_vWebInput'](), Bytes / 4);
  }
  return {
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
