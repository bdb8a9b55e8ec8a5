// The host side of platform/web.h: each call runs on the host's thread (the
// page's, or node's main thread), where Module.veskHost is, and the calling
// thread waits for it, but for a paint. A host without a page leaves out `page`, and the
// backends then run headless and silent.
mergeInto(LibraryManager.library, {
  vWebHasPage__proxy: 'sync',
  vWebHasPage__sig: 'i',
  vWebHasPage: function() {
    return Module['veskHost'] && Module['veskHost'].page ? 1 : 0;
  },

  vWebWinOpen__proxy: 'sync',
  vWebWinOpen__sig: 'iiiii',
  vWebWinOpen: function(slot, title, width, height) {
    var page = Module['veskHost'] && Module['veskHost'].page;
    return page && page.winOpen(slot, UTF8ToString(title), width, height) ? 1 : 0;
  },

  // Asynchronous: a call to the page's thread takes longer than the paint,
  // so the window thread converts the next flush meanwhile.
  vWebWinPaint__proxy: 'async',
  vWebWinPaint__sig: 'viiiii',
  vWebWinPaint: function(slot, rgba, width, height, busy) {
    try {
      Module['veskHost'].page.winPaint(slot, HEAPU8.subarray(rgba, rgba + width * height * 4));
    } finally {
      Atomics.store(HEAP32, busy >> 2, 0);
      Atomics.notify(HEAP32, busy >> 2);
    }
  },

  vWebWinGone__proxy: 'sync',
  vWebWinGone__sig: 'vi',
  vWebWinGone: function(slot) {
    Module['veskHost'].page.winGone(slot);
  },

  vWebMidiSend__proxy: 'sync',
  vWebMidiSend__sig: 'vid',
  vWebMidiSend: function(msg, ms) {
    Module['veskHost'].page.midiSend(msg >>> 0, ms);
  },

  vWebMidiReset__proxy: 'sync',
  vWebMidiReset__sig: 'vd',
  vWebMidiReset: function(ms) {
    Module['veskHost'].page.midiReset(ms);
  },
});
