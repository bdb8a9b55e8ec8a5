// The playground page: interp's web build in a worker, its console, its
// windows and its music on this page. This thread only draws, plays and
// takes input; the interpreter runs on the module's worker threads.
import {Console} from './console.js';
import {acceptFiles} from './files.js';
import {scaleWindows} from './scale.js';
import {linkedProgram, programLink} from './share.js';
import {Sound} from './sound.js';
import {Windows} from './windows.js';

const $ = (id) => document.getElementById(id);
const ProgramFile = 'playground.vk'; // where Run puts the editor's program
const Welcome = `// Type a line at the > prompt below, pick an example, or edit this
// program and press Run (Ctrl+Enter).
prints "Hello from the playground!";
for (i = 1; i <= 5; i++) {
  printf("%d squared is %d\\n", i, i * i);
}
`;

class Playground {
  constructor() {
    this.module = null;
    this.vesk = null;
    this.unsent = [];   // input bytes the interpreter's queue had no room for
    this.bytes = {out: [], err: []};
    this.noticed = 0;   // how far stdout was searched for a missing file
    this.console = new Console($('output'), $('input'), {
      onLine: (text) => this.sendLine(text),
      onInterrupt: () => this.vesk && this.vesk.interrupt(),
    });
    this.windows = new Windows($('windows'), () => this.vesk);
    this.sound = new Sound($('sound'));
    const editor = $('editor');
    const linked = linkedProgram();
    editor.value = linked ?? Welcome;
    $('run').addEventListener('click', () => this.run());
    $('stop').addEventListener('click', () => this.stop());
    $('share').addEventListener('click', () => this.share());
    $('examples').addEventListener('change', (e) => this.example(e.target.value));
    acceptFiles($('picture'), document.body, () => this.module, (text) => this.console.note(text));
    scaleWindows($('scale'), $('windows'));
    editor.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && e.ctrlKey) {
        e.preventDefault();
        this.run();
      }
    });
    // Audio may start only after a gesture.
    for (const type of ['pointerdown', 'keydown'])
      document.addEventListener(type, () => this.sound.start(), {capture: true});
    setInterval(() => this.showState(), 100);
    if (linked !== null) this.console.note('The program from the link is in the editor: press Run.');
    if (!window.crossOriginIsolated) {
      // The interpreter's threads share memory, which needs isolation.
      this.console.note('This page cannot run the interpreter: it must be served over HTTPS (or from ' +
                        'localhost) with the headers Cross-Origin-Opener-Policy: same-origin and ' +
                        'Cross-Origin-Embedder-Policy: require-corp (scripts/serve-web sends them).');
      return;
    }
    this.startSession();
  }

  startSession() {
    this.module = this.vesk = null;
    this.unsent = [];
    this.windows.clear();
    this.sound.restart();
    const page = {
      winOpen: (slot, title, width, height) => this.windows.make(slot, title, width, height),
      winPaint: (slot, rgba) => this.windows.paint(slot, rgba),
      winGone: (slot) => this.windows.gone(slot),
      midiSend: (msg, ms) => this.sound.send(msg, ms),
      midiReset: (ms) => this.sound.reset(ms),
      note: (text) => this.console.note(text),
    };
    const self = this;
    createInterp({
      thisProgram: 'interp',
      arguments: [],
      veskHost: {page},
      veskEnv: {},
      stdout: (byte) => this.output('out', byte),
      stderr: (byte) => this.output('err', byte),
      print: (text) => this.console.note(text),
      printErr: (text) => this.console.note(text),
      onExit: (status) => this.ended(status),
      onAbort: (what) => {
        this.console.note(`the interpreter failed (${what}); a new session starts.`);
        this.startSession();
      },
      onRuntimeInitialized() {
        self.module = this;
        self.vesk = this.vesk;
        self.listExamples();
        self.pump();
      },
    });
  }

  // Standard output and error arrive a byte at a time; the console gets
  // them in pieces.
  output(kind, byte) {
    const bytes = this.bytes[kind];
    bytes.push(byte);
    if (bytes.length === 1) queueMicrotask(() => this.deliver(kind));
  }

  deliver(kind) {
    const bytes = Uint8Array.from(this.bytes[kind]);
    this.bytes[kind] = [];
    this.console.write(kind, bytes);
    if (kind === 'out') this.noticeMissingFiles();
  }

  // "fopen error : NAME" for a file that is no example: say why.
  noticeMissingFiles() {
    const out = this.console.stdout;
    for (;;) {
      const at = out.indexOf('fopen error : ', this.noticed);
      const end = at < 0 ? -1 : out.indexOf('\n', at);
      if (end < 0) return;
      this.noticed = end + 1;
      this.console.note('The playground has only the examples as files: run examples/NAME.vk, ' +
                        'or put a program into the editor and press Run.');
    }
  }

  sendLine(text) {
    this.unsent.push(...new TextEncoder().encode(text + '\n'));
    this.pump();
  }

  pump() {
    if (!this.vesk || !this.unsent.length) return;
    const n = this.vesk.feed(this.unsent);
    this.unsent.splice(0, n);
    if (this.unsent.length) setTimeout(() => this.pump(), 10);
  }

  running() {
    return !!this.vesk && this.vesk.running();
  }

  stop() {
    if (this.running()) this.vesk.interrupt();
  }

  // The editor's program, as `run` of a file: a running program stops first.
  run() {
    if (!this.module) return;
    this.module.FS.writeFile('/' + ProgramFile, $('editor').value);
    this.stop();
    this.console.submit('run ' + ProgramFile);
  }

  example(name) {
    if (!this.module || !name) return;
    $('editor').value = this.module.FS.readFile('/examples/' + name, {encoding: 'utf8'});
    this.stop();
    this.console.submit('run examples/' + name);
  }

  listExamples() {
    const select = $('examples');
    if (select.options.length > 1) return;
    const names = this.module.FS.readdir('/examples').filter((n) => n.endsWith('.vk')).sort();
    for (const name of names) select.append(new Option(name, name));
  }

  share() {
    const link = programLink($('editor').value);
    history.replaceState(null, '', link);
    if (navigator.clipboard) navigator.clipboard.writeText(link).catch(() => {});
    this.console.note('The address now holds the program in the editor: share it as a link.');
  }

  ended(status) {
    this.console.note(`interp ended with status ${status}; a new session starts.`);
    this.startSession();
  }

  showState() {
    const state = !this.vesk ? 'starting' : this.running() ? 'running' : 'ready';
    const shown = $('status');
    if (shown.textContent !== state) {
      shown.textContent = state;
      shown.className = state;
      $('stop').disabled = state !== 'running';
    }
  }
}

window.playground = new Playground();
