// A page served without the isolation headers installs isolate.js, which
// adds them, and loads again once it is in charge. It tries once a visit:
// where the page cannot be isolated so (in another page's iframe, without
// service workers) it stays as it is.

const TriedKey = 'vesk.isolating';

// True when the page is about to load again.
export async function isolate() {
  if (window.crossOriginIsolated) {
    sessionStorage.removeItem(TriedKey);
    return false;
  }
  if (!('serviceWorker' in navigator) || !window.isSecureContext || sessionStorage.getItem(TriedKey))
    return false;
  sessionStorage.setItem(TriedKey, '1');
  try {
    await navigator.serviceWorker.register('isolate.js');
    await navigator.serviceWorker.ready;
  } catch {
    return false;
  }
  location.reload();
  return true;
}
