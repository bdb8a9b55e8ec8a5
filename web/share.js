// A program in the page's address, so that a link to the page shares it:
// #program= and the program's UTF-8 bytes in base64url.

export function programLink(text) {
  const url = new URL(location.href);
  url.hash = 'program=' + encode(text);
  return url.href;
}

// The program the address holds, or null.
export function linkedProgram() {
  const m = /^#program=([A-Za-z0-9_-]*)$/.exec(location.hash);
  if (!m) return null;
  try {
    return decode(m[1]);
  } catch {
    return null;
  }
}

function encode(text) {
  let binary = '';
  for (const b of new TextEncoder().encode(text)) binary += String.fromCharCode(b);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function decode(code) {
  const binary = atob(code.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
  return new TextDecoder('utf-8', {fatal: true}).decode(bytes);
}
