// What the page keeps in the browser's storage across a reload or a crash
// of the tab: the editor's text, saved on every change, and whether a
// program was running (so that a page left during an endless loop says why
// nothing runs when it comes back). The prompt's history is the console's.
// Without storage, or when told not to keep anything, the page keeps
// nothing beyond the visit.

const EditorKey = 'vesk.editor';
const RunningKey = 'vesk.running';

export class Stored {
  constructor(keep) {
    this.keep = keep;
    this.wasRun = this.keep && read(RunningKey) === '1';
    this.isRunning = null;
  }

  // The editor's text as last saved, or null.
  editor() {
    return this.keep ? read(EditorKey) : null;
  }

  saveEditor(text) {
    if (this.keep) write(EditorKey, text);
  }

  wasRunning() {
    return this.wasRun;
  }

  running(now) {
    if (now === this.isRunning) return;
    this.isRunning = now;
    if (this.keep) write(RunningKey, now ? '1' : '0');
  }
}

function read(key) {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

function write(key, value) {
  try {
    localStorage.setItem(key, value);
  } catch {
    // no storage, or full: the page keeps it for this visit only
  }
}
