// The native build's side of the browser tests: its console output, frame
// files and MIDI file for the same programs.
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const here = path.dirname(new URL(import.meta.url).pathname);
export const root = path.resolve(here, '..', '..');
const bin = process.env.VESK_NATIVE_BIN || path.join(root, 'build', 'bin');
const interp = path.join(bin, 'interp');
// As the page has: no window system, no sound card, the default font.
const quiet = {VESK_VIDEO: 'headless', VESK_MIDI: 'none', VESK_FONT: ''};

export function tempDir(t) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vesk-web-'));
  t.after(() => fs.rmSync(dir, {recursive: true, force: true}));
  return dir;
}

// interp at the prompt: its standard output for these input lines.
export function session(lines) {
  const r = spawnSync(interp, [], {cwd: root, input: lines.map((l) => l + '\n').join(''),
                                   env: {...process.env, ...quiet}, timeout: 30000});
  if (r.status !== 0) throw new Error(`native interp: status ${r.status}: ${r.stderr}`);
  return r.stdout.toString('utf-8');
}

// The first n frame files of an example's first window, as RGB bytes.
export async function frames(t, example, n) {
  const dir = tempDir(t);
  const child = spawn(interp, [path.join('examples', example)], {
    cwd: root, stdio: 'ignore', env: {...process.env, ...quiet, VESK_FRAMES: dir}});
  let ended = false;
  child.on('exit', () => (ended = true));
  const file = (k) => path.join(dir, `win0-${String(k).padStart(6, '0')}.png`);
  // A frame is whole once the next one exists, or the program has ended.
  const deadline = Date.now() + 30000;
  while (!ended && !fs.existsSync(file(n + 1))) {
    if (Date.now() > deadline) break;
    await new Promise((r) => setTimeout(r, 20));
  }
  child.kill('SIGKILL');
  const got = [];
  for (let k = 1; k <= n && fs.existsSync(file(k)); k++) got.push(decodePng(fs.readFileSync(file(k))));
  return got;
}

// The messages of a program's music as the MIDI file (VESK_MIDI=smf:)
// holds them: [[ms, [bytes]], ...], read back by mido. The program plays
// in real time, so this runs beside the test.
export async function midiFile(t, example) {
  const file = path.join(tempDir(t), 'tune.mid');
  const child = spawn(interp, [path.join('examples', example)], {
    cwd: root, stdio: 'ignore', env: {...process.env, ...quiet, VESK_MIDI: 'smf:' + file}});
  const status = await new Promise((resolve) => child.on('exit', resolve));
  if (status !== 0) throw new Error(`native interp: status ${status}`);
  const dump = spawnSync('/usr/bin/python3', [path.join(here, 'smf_events.py'), file]);
  if (dump.status !== 0) throw new Error(`smf_events.py: ${dump.stderr}`);
  return JSON.parse(dump.stdout);
}

// An 8-bit RGB picture of the kind the frame files are: {width, height, rgb}.
export function decodePng(data) {
  const chunks = [];
  let width, height;
  for (let at = 8; at < data.length;) {
    const len = data.readUInt32BE(at), type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + len);
    if (type === 'IHDR') {
      [width, height] = [body.readUInt32BE(0), body.readUInt32BE(4)];
      if (body[8] !== 8 || body[9] !== 2 || body[12] !== 0) throw new Error('not 8-bit RGB');
    } else if (type === 'IDAT') {
      chunks.push(body);
    }
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const stride = width * 3, rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= 3 ? rgb[y * stride + x - 3] : 0, b = y ? rgb[(y - 1) * stride + x] : 0;
      const c = x >= 3 && y ? rgb[(y - 1) * stride + x - 3] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predict = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      rgb[y * stride + x] = (line[x] + predict) & 0xff;
    }
  }
  return {width, height, rgb};
}
