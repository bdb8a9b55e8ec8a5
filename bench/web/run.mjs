// The benchmarks of bench/ in headless Chromium on the playground page,
// beside the native build: each program with `time;` after it, so that both
// builds time it with their own clock (compiling included), minimum of
// several interleaved rounds; and the flush of a 640 x 480 window
// (bench/draw/flush.vk, 2,000 flushes).
//   node bench/web/run.mjs [ROUNDS]   (after scripts/build and scripts/build-web)
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {root} from '../../tests/web/native.mjs';
import {idle, playground, start, transcript} from '../../tests/web/page.mjs';

const rounds = Number(process.argv[2] || 3);
const programs = [
  ...['count', 'nested', 'sieve', 'fib', 'mandel'].map((n) => `bench/${n}.vk`),
  ...['count', 'nested', 'sieve', 'fib', 'mandel', 'heap', 'pixels'].map((n) => `bench/ordinary/${n}.vk`),
  ...['life', 'crc', 'qsort', 'matmul', 'collatz', 'spectral'].map((n) => `bench/ported/${n}.vk`),
];
const flush = 'bench/draw/flush.vk', Flushes = 2000;
const seconds = (out) => Number(/time: (\d+\.\d+)\[sec\]\n*$/.exec(out)[1]);
const text = (file) => fs.readFileSync(path.join(root, file), 'latin1') + '\ntime;\n';

function native(file) {
  const copy = path.join(os.tmpdir(), `vesk-bench-${process.pid}.vk`);
  fs.writeFileSync(copy, text(file));
  const r = spawnSync(path.join(root, 'build', 'bin', 'interp'), [copy], {
    env: {...process.env, VESK_VIDEO: 'headless', VESK_MIDI: 'none'}});
  fs.rmSync(copy);
  return seconds(r.stdout.toString());
}

async function browser(page, file) {
  const before = (await transcript(page)).length;
  await page.evaluate((source) => {
    playground.module.FS.writeFile('/bench.vk', source);
    playground.console.submit('run bench.vk');
  }, text(file));
  await idle(page, 600000);
  return seconds((await transcript(page)).slice(before).replace(/\n>$/, ''));
}

const t = {after: (f) => cleanups.push(f)}, cleanups = [];
try {
  const page = await playground(t, await start(t));
  const best = {};
  for (let r = 0; r < rounds; r++) {
    for (const file of [...programs, flush]) {
      const [n, b] = [native(file), await browser(page, file)];
      best[file] = {native: Math.min(n, best[file]?.native ?? n), browser: Math.min(b, best[file]?.browser ?? b)};
    }
    console.error(`round ${r + 1} of ${rounds} done`);
  }
  console.log(`minimum seconds of ${rounds} interleaved rounds\n| benchmark | native | browser | ratio |\n| --- | --- | --- | --- |`);
  let logSum = 0;
  for (const file of programs) {
    const {native: n, browser: b} = best[file];
    logSum += Math.log(b / n);
    console.log(`| ${file} | ${n.toFixed(3)} | ${b.toFixed(3)} | ${(b / n).toFixed(2)} |`);
  }
  console.log(`geometric mean of the ratios: ${Math.exp(logSum / programs.length).toFixed(2)}`);
  const f = best[flush];
  console.log(`flush of a 640x480 window (with its fill): native ${(f.native * 1000 / Flushes).toFixed(3)} ms, ` +
              `browser ${(f.browser * 1000 / Flushes).toFixed(3)} ms`);
} finally {
  for (const f of cleanups.reverse()) await f();
}
