// A program in the page's address, so that a link to the page shares it:
// #code= and the program's UTF-8 bytes compressed with deflate (the zlib
// format), in base64url. Links of the earlier form, #program= and the
// bytes uncompressed, still open.

export async function programLink(text, base = location.href) {
  const url = new URL(base);
  url.hash = 'code=' + toBase64url(await transform(new TextEncoder().encode(text), new CompressionStream('deflate')));
  return url.href;
}

// The program the address holds: {text}, {error} for an address that
// names a program it does not hold whole, or null for one that names none.
export async function linkedProgram(hash = location.hash) {
  const m = /^#(code|program)=(.*)$/s.exec(hash);
  if (!m) return null;
  try {
    let bytes = fromBase64url(m[2]);
    if (m[1] === 'code') bytes = await transform(bytes, new DecompressionStream('deflate'));
    return {text: new TextDecoder('utf-8', {fatal: true}).decode(bytes)};
  } catch {
    return {error: `The link's program is damaged (cut short or mistyped), so it was not opened.`};
  }
}

// The iframe that shows the page of link, without its controls but Run and
// Stop, in another page.
export function embedSnippet(link) {
  const url = new URL(link);
  url.search = '?embed';
  return `<iframe src="${url.href}" width="800" height="500" title="vesk playground" ` +
         `allow="cross-origin-isolated"></iframe>`;
}

// The writing side's failures are the reading side's too: only that one
// is awaited.
async function transform(bytes, stream) {
  const writer = stream.writable.getWriter();
  writer.write(bytes).catch(() => {});
  writer.close().catch(() => {});
  const reader = stream.readable.getReader(), chunks = [];
  for (let r = await reader.read(); !r.done; r = await reader.read()) chunks.push(r.value);
  const out = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0));
  chunks.reduce((at, c) => (out.set(c, at), at + c.length), 0);
  return out;
}

function toBase64url(bytes) {
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64url(code) {
  if (!/^[A-Za-z0-9_-]*$/.test(code)) throw new Error('not base64url');
  const binary = atob(code.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}
