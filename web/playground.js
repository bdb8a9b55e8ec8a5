// The playground page: interp's web build in a worker, its console, its
// windows and its music on this page. This thread only draws, plays and
// takes input; the interpreter runs on the module's worker threads.
import {Console} from './console.js';
import {acceptFiles} from './files.js';
import {isolate} from './isolate_page.js';
import {Pad} from './pad.js';
import {scaleWindows} from './scale.js';
import {embedSnippet, linkedProgram, programLink} from './share.js';
import {Sound} from './sound.js';
import {Stored} from './stored.js';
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
const Tick = 5; // ms between looks at the interpreter's output, input and state

class Playground {
  constructor() {
    this.module = null;
    this.vesk = null;
    this.typed = [];    // lines typed that the interpreter has not been given yet
    this.unsent = [];   // bytes of the line given that its queue had no room for
    this.partial = '';  // the unfinished last line of standard output
    this.draining = false;
    this.held = false;  // no line goes in until the program stopped has ended
    this.embedded = new URLSearchParams(location.search).has('embed');
    document.body.classList.toggle('embed', this.embedded);
    // An embedded page keeps nothing: its editor is another page's.
    this.stored = new Stored(!this.embedded);
    this.console = new Console($('output'), $('input'), {
      onLine: (text) => this.type(text),
      onInterrupt: () => this.interrupt(),
      before: () => this.drain(),
    });
    this.console.note('Lines typed at the > prompt run at once, as in interp. A browser cannot run ' +
                      'shell commands or read files other than examples/ and those given with ' +
                      'Picture or dropped on the page.');
    this.windows = new Windows($('windows'), () => this.vesk, () => $('input').focus({preventScroll: true}));
    this.pad = new Pad($('pad'), this.windows);
    this.sound = new Sound($('sound'));
    const editor = $('editor');
    editor.value = this.stored.editor() ?? Welcome;
    editor.addEventListener('input', () => this.stored.saveEditor(editor.value));
    if (this.stored.wasRunning())
      this.console.note('The page was left while a program ran: its text is in the editor, and ' +
                        'nothing runs until you press Run.');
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
    window.addEventListener('hashchange', () => this.openLink());
    setInterval(() => this.tick(), Tick);
    this.openLink().then(() => this.begin());
  }

  async begin() {
    if (await isolate()) return; // the page loads again, isolated
    if (!window.crossOriginIsolated) {
      // The interpreter's threads share memory, which needs isolation.
      this.console.note(window.top === window
        ? 'This page cannot run the interpreter: it must be served over HTTPS (or from localhost), ' +
          'with the headers Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy: ' +
          'require-corp or where it may install its service worker (isolate.js), which adds them.'
        : 'Embedded in a page that is not cross-origin isolated, the playground cannot run ' +
          'programs: open it in a tab of its own.');
      return;
    }
    this.startSession();
  }

  startSession() {
    this.module = this.vesk = null;
    this.unsent = [];
    this.partial = '';
    this.held = false;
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
      print: (text) => this.console.note(text),
      printErr: (text) => this.console.note(text),
      onExit: (status) => this.ended(status),
      onAbort: (what) => {
        this.console.note(`the interpreter failed (${what}); a new session starts.`);
        this.startSession();
      },
      onRuntimeInitialized() {
        this.vesk.takeOutput();
        self.module = this;
        self.vesk = this.vesk;
        self.listExamples();
      },
    });
  }

  tick() {
    this.drain();
    this.pump();
    this.showState();
  }

  // What the interpreter wrote since the last look, onto the console.
  drain() {
    if (!this.vesk || this.draining) return; // a note while draining comes after
    this.draining = true;
    let missing = false;
    try {
      this.vesk.output((fd, bytes) => {
        const kind = fd === 2 ? 'err' : 'out';
        const text = this.console.write(kind, bytes);
        if (kind === 'out') missing = this.missingFile(text) || missing;
      });
    } finally {
      this.draining = false;
    }
    if (missing)
      this.console.note('The playground has only the examples as files: run examples/NAME.vk, ' +
                        'or put a program into the editor and press Run.');
  }

  // Whether the text ends a line "fopen error : NAME", for a file that is
  // no example.
  missingFile(text) {
    const lines = (this.partial + text).split('\n');
    this.partial = lines.pop();
    return lines.some((line) => line.includes('fopen error : '));
  }

  type(text) {
    this.typed.push(text);
    this.console.typedAhead(this.typed);
    this.pump();
  }

  // The next typed line goes to the interpreter once it waits for one, and
  // shows where it is read, as a terminal's echo of a line typed ahead.
  pump() {
    if (!this.vesk) return;
    if (this.held) {
      // a program being stopped could still take the line as its input
      if (this.running()) return;
      this.held = false;
    }
    if (!this.unsent.length) {
      if (!this.typed.length || !this.vesk.waiting() || this.vesk.queued()) return;
      const line = this.typed.shift();
      this.console.typedAhead(this.typed);
      this.console.echo(line);
      this.unsent = [...new TextEncoder().encode(line + '\n')];
    }
    this.unsent.splice(0, this.vesk.feed(this.unsent));
  }

  // Nothing to do until the user does something: the interpreter waits for
  // a line, has had every line typed and every byte it wrote is shown.
  idle() {
    this.drain();
    return !!this.vesk && this.vesk.waiting() && !this.vesk.queued() && !this.typed.length &&
           !this.unsent.length;
  }

  running() {
    return !!this.vesk && this.vesk.running();
  }

  // Ctrl+C: lines typed ahead go, as a terminal drops them.
  interrupt() {
    this.typed = [];
    this.console.typedAhead(this.typed);
    if (!this.vesk) return;
    this.held = this.running();
    this.vesk.interrupt();
  }

  stop() {
    if (this.running()) this.interrupt();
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
    this.setEditor(this.module.FS.readFile('/examples/' + name, {encoding: 'utf8'}));
    this.stop();
    this.console.submit('run examples/' + name);
  }

  // Replaces the editor's text such that Ctrl+Z there brings back the old.
  setEditor(text) {
    const editor = $('editor');
    if (editor.value === text) return;
    const focused = document.activeElement;
    editor.focus({preventScroll: true});
    editor.select();
    if (!document.execCommand('insertText', false, text) || editor.value !== text) editor.value = text;
    editor.setSelectionRange(0, 0);
    if (focused && focused !== editor) focused.focus({preventScroll: true});
    this.stored.saveEditor(text);
  }

  listExamples() {
    const select = $('examples');
    if (select.options.length > 1) return;
    const names = this.module.FS.readdir('/examples').filter((n) => n.endsWith('.vk')).sort();
    for (const name of names) select.append(new Option(name, name));
  }

  // The program of the page's address into the editor, on opening and
  // whenever the address changes.
  async openLink() {
    const linked = await linkedProgram();
    if (!linked) return;
    if (linked.error) {
      this.console.note(linked.error);
      return;
    }
    this.setEditor(linked.text);
    this.console.note('The program from the link is in the editor: press Run.');
  }

  async share() {
    const link = await programLink($('editor').value);
    history.replaceState(null, '', link);
    if (navigator.clipboard) navigator.clipboard.writeText(link).catch(() => {});
    this.console.note('The address now holds the program in the editor: share it as a link, or ' +
                      'put it into another page with');
    this.console.note(embedSnippet(link));
  }

  ended(status) {
    this.console.note(`interp ended with status ${status}; a new session starts.`);
    this.startSession();
  }

  showState() {
    const state = !this.vesk ? 'starting' : this.running() ? 'running' : 'ready';
    this.stored.running(state === 'running');
    const shown = $('status');
    if (shown.textContent !== state) {
      shown.textContent = state;
      shown.className = state;
      $('stop').disabled = state !== 'running';
    }
  }
}

window.playground = new Playground();
