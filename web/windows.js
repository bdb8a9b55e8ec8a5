// The program's windows: a canvas each, framed with its title and a close
// box, in the order the program opened them. The interpreter's window
// thread waits while a paint is put on the canvas, so what a flush shows is
// on the canvas when the program goes on. A window takes the keyboard when
// it opens and once clicked (its frame shows it), and the pointer or a
// touch over it, as an OS window does; Escape, after the program has seen
// it, gives the keyboard back to the console.

import {VKey} from './keycodes.js';

// Keys by KeyboardEvent.key whose code is no character of their own: the
// VKey_ codes (keycodes.js, made from runtime/vesk.h) under their own names,
// which are the browser's (Enter, Home, F1), and the browser's other names.
const NamedKeys = {
  ...VKey, ' ': VKey.Space, ArrowUp: VKey.Up, ArrowDown: VKey.Down, ArrowLeft: VKey.Left,
  ArrowRight: VKey.Right, Control: VKey.Ctrl, Meta: VKey.Alt,
};
const Buttons = [1, 2, 4]; // by MouseEvent.button: VMouse_Left, _Middle, _Right

// The key code of a press: a named key, else its one Latin-1 character
// (with Ctrl, a letter's control character); 0 for a key that gives neither.
export function keyCode(e) {
  if (Object.prototype.hasOwnProperty.call(NamedKeys, e.key)) return NamedKeys[e.key];
  if ([...e.key].length !== 1) return 0;
  const c = e.key.codePointAt(0);
  if (c > 255) return 0;
  return e.ctrlKey && /^[a-z]$/i.test(e.key) ? c & 31 : c;
}

export class Windows {
  // target() is what gets the user's doing (Module.vesk, or null):
  // closeBox, key, focusOut, pointer and button, by window slot. leave()
  // gives the keyboard back to the console.
  constructor(element, target, leave) {
    this.element = element;
    this.target = target;
    this.leave = leave;
    this.open = new Map(); // slot -> {frame, canvas, context, image, paints}
    this.keys = null;      // the slot that had the keyboard last, for the pad
    this.onPaint = null;   // (slot, paints, canvas) after each paint, for tests
  }

  make(slot, title, width, height) {
    this.gone(slot);
    const frame = document.createElement('figure');
    frame.className = 'window';
    const bar = document.createElement('figcaption');
    const name = document.createElement('span');
    name.textContent = title;
    const close = document.createElement('button');
    close.className = 'close';
    close.title = 'Close the window';
    close.textContent = '\u00d7';
    close.addEventListener('click', () => this.tell('closeBox', slot));
    bar.append(name, close);
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    canvas.dataset.slot = slot;
    canvas.tabIndex = 0;
    this.listen(slot, canvas);
    const context = canvas.getContext('2d', {alpha: false});
    context.fillStyle = '#000';
    context.fillRect(0, 0, width, height);
    frame.append(bar, canvas);
    this.element.append(frame);
    const image = context.createImageData(width, height);
    this.open.set(slot, {frame, canvas, context, image, paints: 0});
    canvas.focus({preventScroll: true});
    return true;
  }

  tell(what, ...args) {
    const target = this.target();
    if (target) target[what](...args);
  }

  listen(slot, canvas) {
    const pressed = new Map(); // KeyboardEvent.code -> the key code its press gave
    canvas.addEventListener('keydown', (e) => {
      const code = pressed.get(e.code) ?? keyCode(e);
      e.preventDefault();
      if (!code) return;
      if (e.key === 'Escape') {
        this.tell('key', slot, code, true);
        this.tell('key', slot, code, false);
        this.leave();
        return;
      }
      pressed.set(e.code, code);
      this.tell('key', slot, code, true);
    });
    canvas.addEventListener('focus', () => (this.keys = slot));
    canvas.addEventListener('keyup', (e) => {
      const code = pressed.get(e.code);
      pressed.delete(e.code);
      if (code) this.tell('key', slot, code, false);
    });
    canvas.addEventListener('blur', () => {
      pressed.clear();
      this.tell('focusOut', slot);
    });
    const at = (e) => {
      const box = canvas.getBoundingClientRect();
      return [Math.floor((e.clientX - box.left) * canvas.width / box.width),
              Math.floor((e.clientY - box.top) * canvas.height / box.height)];
    };
    canvas.addEventListener('pointermove', (e) => this.tell('pointer', slot, ...at(e)));
    // A finger lifted leaves the pointer where it was, as a mouse stays, so
    // that a program sees where a tap was after it.
    canvas.addEventListener('pointerleave', (e) => {
      if (e.pointerType !== 'touch') this.tell('pointer', slot, -1, -1);
    });
    canvas.addEventListener('pointerdown', (e) => {
      canvas.focus({preventScroll: true});
      canvas.setPointerCapture(e.pointerId);
      if (Buttons[e.button]) this.tell('button', slot, Buttons[e.button], true, ...at(e));
    });
    canvas.addEventListener('pointerup', (e) => {
      if (Buttons[e.button]) this.tell('button', slot, Buttons[e.button], false, ...at(e));
    });
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  }

  // rgba: the window's pixels as canvas bytes, in the interpreter's memory.
  paint(slot, rgba) {
    const w = this.open.get(slot);
    if (!w) return;
    w.image.data.set(rgba);
    w.context.putImageData(w.image, 0, 0);
    w.paints++;
    if (this.onPaint) this.onPaint(slot, w.paints, w.canvas);
  }

  // A key of the on-screen pad, for the window that had the keyboard last.
  padKey(code, down) {
    if (this.open.has(this.keys)) this.tell('key', this.keys, code, down);
  }

  gone(slot) {
    const w = this.open.get(slot);
    if (!w) return;
    const hadKeys = w.frame.contains(document.activeElement);
    w.frame.remove();
    this.open.delete(slot);
    if (hadKeys) this.leave();
  }

  clear() {
    for (const slot of [...this.open.keys()]) this.gone(slot);
  }
}
