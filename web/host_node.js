// interp's web build under node, for the tests: node host_node.js
// MODULE.js [FILE]. The module gets this process's arguments, environment
// and standard input (read here and fed to its queue, so that node's own
// thread stays free), Ctrl+C stops a run as at a terminal, and the
// module's exit status is the process's. Files are the host's own
// (-sNODERAWFS); there is no page, so windows are headless and music
// silent.
'use strict';

const path = require('path');

const [modulePath, ...args] = process.argv.slice(2);
const createInterp = require(path.resolve(modulePath));

const pending = [];  // input that did not fit into the queue yet
let ended = false;
let vesk = null;

function pump() {
  if (!vesk) return;
  while (pending.length) {
    const chunk = pending[0];
    const n = vesk.feed(chunk);
    if (n < chunk.length) {
      pending[0] = chunk.subarray(n);
      setTimeout(pump, 5);  // the queue is full: the program reads on
      return;
    }
    pending.shift();
  }
  if (ended) vesk.end();
}

process.stdin.on('data', (chunk) => {
  pending.push(chunk);
  if (pending.length === 1) pump();
});
process.stdin.on('end', () => {
  ended = true;
  if (pending.length === 0) pump();
});
process.stdin.on('error', () => {
  ended = true;
  pump();
});

// The first Ctrl+C stops the run; in batch mode a second one ends the
// process at once, in case the first could not stop the program.
let interrupts = 0;
process.on('SIGINT', () => {
  if (!vesk) process.exit(130);
  if (++interrupts > 1 && args.length > 0) process.exit(130);
  vesk.interrupt();
});

createInterp({
  thisProgram: 'interp',
  arguments: args,
  veskEnv: process.env,
  veskHost: {},
  onRuntimeInitialized() {
    vesk = this.vesk;
    pump();
  },
});
