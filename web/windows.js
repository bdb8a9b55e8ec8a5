// The program's windows: a canvas each, framed with its title and a close
// box, in the order the program opened them. The interpreter's window
// thread waits while a paint is put on the canvas, so what a flush shows is
// on the canvas when the program goes on.

export class Windows {
  // onCloseBox(slot) gets a click on a window's close box.
  constructor(element, onCloseBox) {
    this.element = element;
    this.onCloseBox = onCloseBox;
    this.open = new Map(); // slot -> {frame, canvas, context, image, paints}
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
    close.addEventListener('click', () => this.onCloseBox(slot));
    bar.append(name, close);
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    canvas.dataset.slot = slot;
    const context = canvas.getContext('2d', {alpha: false});
    context.fillStyle = '#000';
    context.fillRect(0, 0, width, height);
    frame.append(bar, canvas);
    this.element.append(frame);
    const image = context.createImageData(width, height);
    this.open.set(slot, {frame, canvas, context, image, paints: 0});
    return true;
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

  gone(slot) {
    const w = this.open.get(slot);
    if (!w) return;
    w.frame.remove();
    this.open.delete(slot);
  }

  clear() {
    for (const slot of [...this.open.keys()]) this.gone(slot);
  }
}
