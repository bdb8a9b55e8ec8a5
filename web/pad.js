// The on-screen pad, for a screen without keys: its buttons press and
// release keys of the window that had the keyboard last, and never take
// the keyboard themselves. The page shows it on small or touch screens
// while a window is open (playground.css).
import {keyCode} from './windows.js';

// [label, KeyboardEvent.key]
const PadKeys = [['\u2190', 'ArrowLeft'], ['\u2191', 'ArrowUp'], ['\u2193', 'ArrowDown'],
                 ['\u2192', 'ArrowRight'], ['Space', ' '], ['Enter', 'Enter'], ['Esc', 'Escape']];

export class Pad {
  constructor(element, windows) {
    for (const [label, key] of PadKeys) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.dataset.key = key;
      const code = keyCode({key});
      let down = false;
      const release = () => {
        if (down) windows.padKey(code, false);
        down = false;
      };
      button.addEventListener('pointerdown', (e) => {
        e.preventDefault(); // the window keeps the keyboard
        button.setPointerCapture(e.pointerId);
        down = true;
        windows.padKey(code, true);
      });
      button.addEventListener('pointerup', release);
      button.addEventListener('pointercancel', release);
      element.append(button);
    }
  }
}
