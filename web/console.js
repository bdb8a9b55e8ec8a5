// The console: what the interpreter writes, the line being typed after its
// `>` prompt, and the lines typed before (the arrow keys bring them back).
// A typed line goes to the interpreter whole, with its line feed, when
// Enter is pressed, as a terminal hands it over; the console shows it where
// the interpreter reads it (echo()).
//
// The text on screen is one block per line, so that a line costs the page
// the same however much came before it, and only the last LinesMax lines
// stay: the oldest go as new ones come.

const HistoryKey = 'vesk.history';
const HistoryMax = 500;
export const LinesMax = 5000;
const RecordMax = 1 << 23; // characters of standard output kept for the record

export class Console {
  // element holds the output; input is the line editor. onLine(text) gets
  // each line typed; onInterrupt() gets Ctrl+C; before() is called before
  // the page puts a line of its own, so that what the interpreter wrote
  // first comes first.
  constructor(element, input, {onLine, onInterrupt, before}) {
    this.element = element;
    this.input = input;
    this.label = input.parentElement; // the prompt's line editor, after the last line
    this.ahead = this.label.querySelector('.ahead');
    this.onLine = onLine;
    this.onInterrupt = onInterrupt;
    this.before = before;
    this.decoders = {out: new TextDecoder('utf-8'), err: new TextDecoder('utf-8')};
    this.stdout = '';  // the interpreter's standard output, for the record
    this.pending = []; // pieces not on screen yet: [kind, text]
    this.atLineStart = true;
    this.open = this.label.previousElementSibling; // the last line, shown inline
    this.lines = 1;
    this.history = loadHistory();
    this.recall = this.history.length; // the entry the arrow keys are at
    this.draft = '';
    input.addEventListener('keydown', (e) => this.key(e));
    input.addEventListener('paste', (e) => this.paste(e));
    element.addEventListener('click', () => {
      if (!window.getSelection().toString()) input.focus({preventScroll: true});
    });
  }

  // Bytes written to standard output ('out') or standard error ('err');
  // returns them as text.
  write(kind, bytes) {
    const text = this.decoders[kind].decode(bytes, {stream: true});
    if (kind === 'out') {
      this.stdout += text;
      if (this.stdout.length > RecordMax) this.stdout = this.stdout.slice(-RecordMax / 2);
    }
    this.put(kind, text);
    return text;
  }

  // A line of the page's own, apart from the program's output.
  note(text) {
    this.before();
    this.put('note', (this.atLineStart ? '' : '\n') + text + '\n');
  }

  // A typed line, shown as the interpreter reads it.
  echo(text) {
    this.before();
    this.put('echo', text + '\n');
  }

  // The lines typed that the interpreter has not read yet, shown dimmed
  // before the line editor.
  typedAhead(lines) {
    this.ahead.textContent = lines.map((line) => line + '\u21b5 ').join('');
  }

  put(kind, text) {
    if (!text) return;
    this.atLineStart = text.endsWith('\n');
    const last = this.pending[this.pending.length - 1];
    if (last && last[0] === kind) last[1] += text;
    else this.pending.push([kind, text]);
    if (this.pending.length === 1 && last === undefined) requestAnimationFrame(() => this.flush());
  }

  // Output is drawn once per frame, however many bytes came; lines that
  // would go at once are never made.
  flush() {
    const el = this.element;
    const follow = el.scrollHeight - el.scrollTop - el.clientHeight < 8;
    let skip = -LinesMax;
    for (const [, text] of this.pending) skip += countLines(text);
    if (skip > 0) this.restart();
    for (const [kind, text] of this.pending) {
      for (let start = 0; ;) {
        const end = text.indexOf('\n', start);
        if (skip > 0) {
          if (end < 0) break;
          skip--;
        } else {
          const part = text.slice(start, end < 0 ? text.length : end);
          if (part) this.append(kind, part);
          if (end < 0) break;
          this.newLine();
        }
        start = end + 1;
      }
    }
    this.pending = [];
    while (this.lines > LinesMax) {
      el.firstChild.remove();
      this.lines--;
    }
    if (follow) el.scrollTop = el.scrollHeight;
  }

  append(kind, text) {
    const prev = this.open.lastChild;
    if (prev && prev.className === kind) {
      prev.firstChild.appendData(text);
      return;
    }
    const span = document.createElement('span');
    span.className = kind;
    span.textContent = text;
    this.open.append(span);
  }

  // The line editor stays where it is (moved, it would lose the keyboard).
  newLine() {
    const line = document.createElement('div');
    line.className = 'line';
    this.element.insertBefore(line, this.label);
    this.open = line;
    this.lines++;
  }

  // Only the line editor, on a line of its own.
  restart() {
    while (this.element.firstChild !== this.label) this.element.firstChild.remove();
    this.lines = 0;
    this.newLine();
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
      this.before();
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

  // Sends a line as if typed, and keeps it in the history.
  submit(text) {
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
}

function countLines(text) {
  let n = 0;
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) n++;
  return n;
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
