// What a host of the web build calls on its own thread: Module.vesk. The
// host passes Module.veskHost (with `page` for a page, see
// platform/web_library.js) and Module.veskEnv (the environment) when it
// creates the module.
//   vesk.feed(bytes)     appends bytes to standard input; returns how many
//                        fit (the host keeps the rest and feeds it later)
//   vesk.end()           the end of standard input, after the last byte
//   vesk.interrupt()     what Ctrl+C does at a terminal: stops the run
//   vesk.closeBox(slot)  the user closed the window of slot
Module['preRun'] = [].concat(Module['preRun'] || [], function() {
  var env = Module['veskEnv'] || {};
  for (var name in env) ENV[name] = env[name];
});

Module['vesk'] = (function() {
  // The queue of platform/console_web.c: head, tail, ended, size, bytes.
  function queue() {
    var base = Module['_vWebInput']();
    return {base: base, i32: new Int32Array(wasmMemory.buffer), u8: new Uint8Array(wasmMemory.buffer)};
  }
  return {
    feed: function(bytes) {
      var q = queue(), w = q.base >> 2;
      var head = Atomics.load(q.i32, w) >>> 0, tail = Atomics.load(q.i32, w + 1) >>> 0;
      var size = q.i32[w + 3];
      var n = Math.min(size - ((head - tail) >>> 0), bytes.length);
      for (var k = 0; k < n; k++) q.u8[q.base + 16 + ((head + k) >>> 0) % size] = bytes[k];
      Atomics.store(q.i32, w, (head + n) | 0);
      Atomics.notify(q.i32, w);
      return n;
    },
    end: function() {
      var q = queue(), w = q.base >> 2;
      Atomics.store(q.i32, w + 2, 1);
      Atomics.notify(q.i32, w);
    },
    interrupt: function() {
      Module['_vWebInterrupt']();
    },
    closeBox: function(slot) {
      Module['_vWebWinCloseBox'](slot);
    },
  };
})();
