// The console: what the interpreter writes, the line being typed after its
// `>` prompt, and the lines typed before (the arrow keys bring them back).
// The typed line goes to the interpreter whole, with its line feed, when
// Enter is pressed, as a terminal hands it over; the console shows it where
// the output stands, as a terminal's echo does.

const HistoryKey = 'vesk.history';
const HistoryMax = 500;
const ShownMax = 200000; // characters kept on screen; older ones scroll away

export class Console {
  // element holds the output; input is the line editor. onLine(text) gets
  // each line typed; onInterrupt() gets Ctrl+C.
  constructor(element, input, {onLine, onInterrupt}) {
    this.element = element;
    this.input = input;
    this.onLine = onLine;
    this.onInterrupt = onInterrupt;
    this.decoders = {out: new TextDecoder('utf-8'), err: new TextDecoder('utf-8')};
    this.stdout = '';  // every character the interpreter wrote, for the record
    this.pending = []; // pieces not on screen yet: [kind, text]
    this.shown = 0;
    this.history = loadHistory();
    this.recall = this.history.length; // the entry the arrow keys are at
    this.draft = '';
    input.addEventListener('keydown', (e) => this.key(e));
    input.addEventListener('paste', (e) => this.paste(e));
    element.addEventListener('click', () => {
      if (!window.getSelection().toString()) input.focus({preventScroll: true});
    });
  }

  // Bytes written to standard output ('out') or standard error ('err').
  write(kind, bytes) {
    const text = this.decoders[kind].decode(bytes, {stream: true});
    if (kind === 'out') this.stdout += text;
    this.put(kind, text);
  }

  // A line of the page's own, apart from the program's output.
  note(text) {
    const ends = this.stdout.endsWith('\n') || this.stdout === '';
    this.put('note', (ends ? '' : '\n') + text + '\n');
  }

  put(kind, text) {
    if (!text) return;
    const last = this.pending[this.pending.length - 1];
    if (last && last[0] === kind) last[1] += text;
    else this.pending.push([kind, text]);
    if (this.pending.length === 1 && last === undefined) requestAnimationFrame(() => this.flush());
  }

  // Output is drawn once per frame, however many bytes came.
  flush() {
    const line = this.input.parentElement;
    for (const [kind, text] of this.pending) {
      const span = document.createElement('span');
      span.className = kind;
      span.textContent = text;
      this.element.insertBefore(span, line);
      this.shown += text.length;
    }
    this.pending = [];
    while (this.shown > ShownMax && this.element.firstChild !== line) {
      this.shown -= this.element.firstChild.textContent.length;
      this.element.firstChild.remove();
    }
    line.scrollIntoView({block: 'nearest'});
  }

  key(e) {
    if (e.key === 'Enter') {
      e.preventDefault();
      this.submit(this.input.value);
    } else if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
      e.preventDefault();
      this.browse(e.key === 'ArrowUp' ? -1 : 1);
    } else if (e.key === 'c' && e.ctrlKey && !e.shiftKey && !e.altKey &&
               this.input.selectionStart === this.input.selectionEnd) {
      // Ctrl+C stops a running program, or drops the line at the prompt
      // (the interpreter then prompts again), as at a terminal.
      e.preventDefault();
      this.put('echo', this.input.value + '^C\n');
      this.onInterrupt();
      this.input.value = '';
      this.recall = this.history.length;
    }
  }

  // Pasted lines are typed one after the other; the last, unfinished one
  // stays in the line editor.
  paste(e) {
    const text = e.clipboardData.getData('text');
    if (!/[\r\n]/.test(text)) return;
    e.preventDefault();
    const {value, selectionStart, selectionEnd} = this.input;
    const lines = (value.slice(0, selectionStart) + text + value.slice(selectionEnd)).split(/\r?\n/);
    const rest = lines.pop();
    for (const line of lines) this.submit(line);
    this.input.value = rest;
  }

  // Sends a line as if typed: shown after the prompt, kept in the history.
  submit(text) {
    this.put('echo', text + '\n');
    this.input.value = '';
    if (text && this.history[this.history.length - 1] !== text) {
      this.history.push(text);
      if (this.history.length > HistoryMax) this.history.shift();
      saveHistory(this.history);
    }
    this.recall = this.history.length;
    this.draft = '';
    this.onLine(text);
  }

  browse(step) {
    if (this.recall === this.history.length) this.draft = this.input.value;
    this.recall = Math.max(0, Math.min(this.history.length, this.recall + step));
    this.input.value = this.recall < this.history.length ? this.history[this.recall] : this.draft;
    this.input.setSelectionRange(this.input.value.length, this.input.value.length);
  }

  clear() {
    for (const kind in this.decoders) this.decoders[kind] = new TextDecoder('utf-8');
    this.stdout = '';
    this.pending = [];
    this.shown = 0;
    const line = this.input.parentElement;
    while (this.element.firstChild !== line) this.element.firstChild.remove();
  }
}

function loadHistory() {
  try {
    const h = JSON.parse(localStorage.getItem(HistoryKey) || '[]');
    return Array.isArray(h) ? h.filter((l) => typeof l === 'string') : [];
  } catch {
    return [];
  }
}

function saveHistory(history) {
  try {
    localStorage.setItem(HistoryKey, JSON.stringify(history));
  } catch {
    // a page without storage keeps the history for this visit only
  }
}
