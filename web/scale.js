// The page's counterpart of VESK_SCALE: the Scale menu shows every window's
// canvas N times larger, each pixel a block (the stylesheet's pixelated
// rendering); the program's framebuffer keeps its size, and pointer
// positions are taken back to its pixels where they are read.
export function scaleWindows(select, windows) {
  const apply = (canvas) => {
    const n = Number(select.value) || 1;
    canvas.style.width = `${canvas.width * n}px`;
    canvas.style.height = `${canvas.height * n}px`;
  };
  const all = () => windows.querySelectorAll('canvas').forEach(apply);
  select.addEventListener('change', all);
  new MutationObserver(all).observe(windows, {childList: true, subtree: true});
}
