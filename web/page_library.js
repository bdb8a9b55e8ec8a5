// What the page build does in place of the C library where a browser has
// nothing to offer.
mergeInto(LibraryManager.library, {
  // "shell CMD" at the prompt: there is no command shell in a browser. The
  // note goes to standard error, which the console shows apart.
  system__proxy: 'sync',
  system__sig: 'ii',
  system: function(command) {
    if (!command) return 0; // no shell is available
    var page = Module['veskHost'] && Module['veskHost'].page;
    if (page) page.note('shell: a browser cannot run commands; this line did nothing');
    return -1;
  },
});
