// The playground in headless Chromium (or Firefox: VESK_BROWSER=firefox)
// against the native build: a typed session, every example's output, every
// window example's canvas at each flush, the MIDI timeline of
// two_tracks.vk, an effect over background music, Stop and Ctrl+C, keys and the mouse, a shared link, and a
// screenshot of the page (kept in VESK_ARTEFACTS, the build folder). Each test has a browser of its own, so
// that CTest runs them side by side:
//   node --test-name-pattern=NAME tests/web/browser_test.mjs
// (after scripts/build and scripts/build-web; no pattern runs them all).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import zlib from 'node:zlib';

import {frames, midiFile, root, session} from './native.mjs';
import {firefox, idle, notes, playground, start, transcript, typeLine} from './page.mjs';

const artefacts = process.env.VESK_ARTEFACTS || path.join(root, 'build-web', 'artefacts');
const FlushesCompared = 5;

// The examples that open a window, by their source.
const windowExamples = fs.readdirSync(path.join(root, 'examples'))
  .filter((n) => n.endsWith('.vk'))
  .filter((n) => /\bvOpenWin(Ex)?\s*\(/.test(fs.readFileSync(path.join(root, 'examples', n), 'latin1')))
  .sort();

const ends = async (page, tail) => {
  const out = await transcript(page);
  assert.ok(out.endsWith(tail), `the console ends with ${JSON.stringify(out.slice(-tail.length - 20))}, ` +
                                `not ${JSON.stringify(tail)}`);
};

test('session: a typed session prints what interp prints at its prompt', async (t) => {
  const lines = ['x = 5;', 'print x * 2;', 'prints "a text";', 'int a[3] = {4, 5, 6};',
                 'print a[1] + x;', 'n = vInput("n? ");', '41', 'print n + 1;',
                 'run examples/hello.vk', 'y = 1 / 0;', 'print x;', 'printf("%d %s\\n", 7, "up");',
                 'x y', 'run missing.vk', ''];
  const page = await playground(t, await start(t));
  for (const line of lines) await typeLine(page, line);
  assert.equal(await transcript(page), session(lines));
  // what a browser cannot do is said on the page, apart from the output
  assert.match(await notes(page), /only the examples as files/);
  await typeLine(page, 'shell echo hi');
  assert.match(await notes(page), /a browser cannot run commands/);
  // pasted lines run one by one; the unfinished last one waits in the
  // editor (Firefox makes no paste event with data for a page's script)
  if (firefox) return;
  await page.$eval('#input', (input) => {
    const data = new DataTransfer();
    data.setData('text/plain', 'print 1;\nprint 2;\nprint');
    input.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
  });
  await idle(page);
  await ends(page, '\n>1\n\n>2\n\n>');
  assert.equal(await page.$eval('#input', (input) => input.value), 'print');
});

// What may differ between two runs of an example: the clock and the dice.
const Varies = [[/time: \d+\.\d{3}\[sec\]/g, 'time: <clock>'], [/(face \d: )\d+$/gm, '$1<count>'],
                [/^most often: face \d$/gm, 'most often: <face>']];
const settled = (out) => Varies.reduce((text, [pattern, by]) => text.replace(pattern, by), out);

test('examples: each example without a window prints on the page what it prints natively', async (t) => {
  const names = fs.readdirSync(path.join(root, 'examples'))
    .filter((n) => n.endsWith('.vk') && !windowExamples.includes(n)).sort();
  assert.ok(names.length >= 5, names.join());
  const page = await playground(t, await start(t));
  for (const name of names) {
    const before = (await transcript(page)).length;
    await page.select('#examples', name);
    await page.waitForFunction((n) => playground.console.stdout.length > n, {}, before);
    await idle(page, 60000);
    const got = '\n>' + (await transcript(page)).slice(before);
    assert.equal(settled(got), settled(session([`run examples/${name}`])), name);
  }
});

test('frames: each window example\'s canvas at each flush is the native frame file', async (t) => {
  assert.ok(windowExamples.length >= 4, windowExamples.join());
  const site = await start(t);
  for (const example of windowExamples) {
    await t.test(example, async (t) => {
      const native = await frames(t, example, FlushesCompared);
      assert.equal(native.length, FlushesCompared, 'the native run flushed too few times');
      const page = await playground(t, site);
      await page.evaluate((n) => {
        window.flushed = [];
        playground.windows.onPaint = (slot, paints, canvas) => {
          if (slot !== 0 || paints > n) return;
          const {data} = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
          window.flushed.push({width: canvas.width, height: canvas.height, data});
        };
      }, FlushesCompared);
      await page.select('#examples', example);
      await page.waitForFunction((n) => window.flushed.length >= n, {timeout: 30000}, FlushesCompared);
      for (let k = 0; k < FlushesCompared; k++) {
        const got = await page.evaluate((k) => {
          const {width, height, data} = window.flushed[k];
          let binary = '';
          for (let i = 0; i < data.length; i += 4)
            binary += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
          return {width, height, rgb: btoa(binary)};
        }, k);
        const want = native[k], rgb = Buffer.from(got.rgb, 'base64');
        assert.deepEqual([got.width, got.height], [want.width, want.height], `flush ${k + 1}: size`);
        const at = rgb.findIndex((b, i) => b !== want.rgb[i]) / 3;
        assert.ok(at < 0, `flush ${k + 1}: pixel (${at % want.width}, ${Math.floor(at / want.width)}) differs`);
      }
    });
  }
});

test('midi: two_tracks.vk sends the messages of the native MIDI file at its times', async (t) => {
  const native = midiFile(t, 'two_tracks.vk'); // plays while the page does
  const page = await playground(t, await start(t));
  // A click lets the page start its audio; the synthesizer's output is
  // watched for sound.
  await page.click('#editor');
  await page.waitForFunction(() => playground.sound.synth || playground.sound.failed, {timeout: 30000});
  assert.equal(await page.evaluate(() => playground.sound.failed), undefined);
  await page.evaluate(() => {
    const {context, synth} = playground.sound, analyser = context.createAnalyser();
    synth.node.connect(analyser);
    const samples = new Float32Array(analyser.fftSize);
    window.loudest = 0;
    setInterval(() => {
      analyser.getFloatTimeDomainData(samples);
      for (const v of samples) window.loudest = Math.max(window.loudest, Math.abs(v));
    }, 20);
  });
  await page.select('#examples', 'two_tracks.vk');
  await page.waitForFunction(() => playground.console.stdout.includes('fine\n'), {timeout: 60000});
  // the synthesizer sounds a little after each message; the analyser looks
  // on a timer
  if (!firefox) await page.waitForFunction(() => window.loudest > 0.01, {timeout: 30000});
  const sent = await page.evaluate(() => playground.sound.log);
  const bytes = (msg) => [msg & 0xff, (msg >> 8) & 0x7f, (msg >> 16) & 0x7f]
    .slice(0, (msg & 0xe0) === 0xc0 ? 2 : 3);
  const want = await native;
  assert.ok(want.length > 50);
  assert.deepEqual(sent.map(([ms, msg]) => [ms, bytes(msg)]), want);
});

// A tune in the background and an effect over it: the effect's notes come
// at the moment of the call on the player's timeline, the music goes on
// under them, and the synthesizer sounds the effect's pitch.
test('effects: VPlay_now plays over VPlay_start\'s music on the synthesizer', async (t) => {
  const page = await playground(t, await start(t));
  await page.click('#editor');
  await page.waitForFunction(() => playground.sound.synth || playground.sound.failed, {timeout: 30000});
  assert.equal(await page.evaluate(() => playground.sound.failed), undefined);
  const EffectHz = 1480; // F#6, between the tune's harmonics
  await page.evaluate((hz) => {
    const {context, synth} = playground.sound, analyser = context.createAnalyser();
    synth.node.connect(analyser);
    const bins = new Float32Array(analyser.frequencyBinCount);
    const bin = Math.round(hz / (context.sampleRate / analyser.fftSize));
    window.before = window.during = -Infinity;
    setInterval(() => {
      analyser.getFloatFrequencyData(bins);
      const effectSent = playground.sound.log.some(([, msg]) => (msg & 0x0f) === 15);
      if (effectSent) window.during = Math.max(window.during, bins[bin]);
      else window.before = Math.max(window.before, bins[bin]);
    }, 10);
  }, EffectHz);
  await typeLine(page, 'p = vOpenPlay16(64); VPlay_mml(p, 0, "t120 o3 c1"); VPlay_start(p); ' +
                       'vWait(500); VPlay_now(p, 15, "@73 o6 f+8"); vWait(1000); print VPlay_isPlaying(p);');
  await ends(page, '\n>1\n\n>');
  const log = await page.evaluate(() => playground.sound.log);
  const on = (ch) => log.find(([, msg]) => (msg & 0xff) === (0x90 | ch) && (msg >> 16) & 0x7f);
  const off = (ch) => log.find(([, msg]) => (msg & 0xff) === (0x80 | ch));
  assert.equal((on(0)[1] >> 8) & 0x7f, 48);
  assert.equal((on(15)[1] >> 8) & 0x7f, 90);
  assert.ok(Math.abs(on(15)[0] - on(0)[0] - 500) < 100, `the effect at ${on(15)[0]} ms`);
  assert.equal(off(15)[0] - on(15)[0], 250);
  assert.equal(off(0), undefined, 'the tune ended under the effect');
  if (!firefox) {
    const [before, during] = await page.evaluate(() => [window.before, window.during]);
    assert.ok(during > before + 20, `the effect's pitch: ${before} dB before it, ${during} dB with it`);
  }
});

test('stop: Stop and Ctrl+C end a loop, a wait, music and an input; the session goes on', async (t) => {
  const page = await playground(t, await start(t));
  const shows = (tail) => page.waitForFunction((tail) => playground.console.stdout.endsWith(tail), {}, tail);
  const ctrlC = async () => {
    await page.focus('#input');
    await page.keyboard.down('Control');
    await page.keyboard.press('c');
    await page.keyboard.up('Control');
  };
  await typeLine(page, 'x = 7; p = vOpenPlay16(10);');
  // each prints "go" first, so that the stop comes while it runs
  const runs = [
    ['prints "go"; for (;;) { x = x; }', 'stop'],
    ['prints "go"; vWait(-1);', 'stop'],
    ['prints "go"; VPlay_mml(p, 0, "t1 c1"); VPlay_run(p);', 'stop'], // four minutes
    ['n = vInput("go\\n");', 'stop'],
    ['prints "go"; L: goto L;', 'ctrl+c'],
  ];
  for (const [line, how] of runs) {
    await page.type('#input', line);
    await page.keyboard.press('Enter');
    await shows('go\n');
    await page.waitForFunction(() => !document.getElementById('stop').disabled);
    if (how === 'stop') await page.click('#stop');
    else await ctrlC();
    await shows('go\nruntime error : interrupted (line 1)\n\n>');
  }
  // Run while a program reads its input: the program stops, and the line
  // it waited for is not the run's
  await page.type('#input', 'n = vInput("go\\n");');
  await page.keyboard.press('Enter');
  await shows('go\n');
  await page.$eval('#editor', (e) => (e.value = 'print 77;\n'));
  await page.click('#run');
  await shows('go\nruntime error : interrupted (line 1)\n\n>77\n\n>');
  // at the prompt, Ctrl+C drops the line typed and prompts again
  await page.type('#input', 'x = 9');
  await ctrlC();
  await shows('\n>\n>');
  assert.equal(await page.$eval('#input', (input) => input.value), '');
  // the page shows its state on a timer: wait for the prompt's
  await page.waitForFunction(() => document.getElementById('stop').disabled, {timeout: 10000});
  await typeLine(page, 'print x;');
  await ends(page, '\n>7\n\n>');
});

test('input: keys, clicks and the close box reach the program', async (t) => {
  const page = await playground(t, await start(t));
  // Runs the program and waits for its window, by its title.
  const run = async (program, title) => {
    await page.$eval('#editor', (e, text) => (e.value = text), program);
    await page.click('#run');
    await page.waitForFunction((title) => [...document.querySelectorAll('.window span')]
      .some((s) => s.textContent === title), {}, title);
  };
  await run('w = vOpenWin(80, 60, "keys");\n' +
            'for (k = 0; k != 27; k = vInkey(w)) {\n' +
            '  if (k) { print k; }\n' +
            '  c = vMouseClick(w);\n' +
            '  if (c) { printf("click %d at %d %d\\n", c >> 30, vMouseX(w), vMouseY(w)); }\n' +
            '  vWait(5);\n' +
            '}\n' +
            'prints "done";\n', 'keys');
  const box = await (await page.$('canvas')).boundingBox();
  await page.mouse.click(box.x + 10.5, box.y + 20.5);
  await page.waitForFunction(() => playground.console.stdout.includes('click'));
  await page.keyboard.type('aA1');
  for (const key of ['ArrowLeft', 'Enter', 'F2']) await page.keyboard.press(key);
  await page.keyboard.down('Control');
  await page.keyboard.press('b');
  await page.keyboard.up('Control');
  await page.keyboard.press('Escape');
  await idle(page);
  await ends(page, '\n>click 1 at 10 20\n97\n65\n49\n258\n13\n267\n2\ndone\n\n>');
  await run('w = vOpenWin(40, 30, "close me");\nfor (; VWin_isClose(w) == 0;) {\n  vWait(10);\n}\n' +
            'prints "closed";\n', 'close me');
  await page.click('.window .close');
  await idle(page);
  await ends(page, '\n>closed\n\n>');
  assert.equal(await page.$('canvas'), null);
});

test('link: a compressed link holds a long program; older links, links opened in the tab and damaged ones', async (t) => {
  const program = '// a comment with an é\n' +
    Array.from({length: 300}, (_, i) => `printf("line %d of the long program\\n", ${i});\n`).join('');
  const site = await start(t);
  const page = await playground(t, site, '#code=' + zlib.deflateSync(program).toString('base64url'));
  assert.equal(await page.$eval('#editor', (e) => e.value), program);
  await page.click('#run');
  await idle(page);
  await ends(page, 'line 299 of the long program\n\n>');
  await page.click('#share');
  await page.waitForFunction(() => location.hash.startsWith('#code='));
  const hash = await page.evaluate(() => location.hash);
  assert.equal(zlib.inflateSync(Buffer.from(hash.slice(6), 'base64url')).toString(), program);
  assert.ok(hash.length * 10 < program.length, `a link of ${hash.length} characters`);
  await page.waitForFunction(() => [...document.querySelectorAll('#output .note')]
    .some((n) => /<iframe src="[^"]*\?embed#code=/.test(n.textContent)));
  // in the tab that shows the page: the earlier form, then a damaged link
  const old = 'prints "an older link";\n';
  await page.evaluate((code) => (location.hash = '#program=' + code), Buffer.from(old).toString('base64url'));
  await page.waitForFunction((old) => document.getElementById('editor').value === old, {}, old);
  // the text a link replaced is one undo away
  await page.focus('#editor');
  await page.keyboard.down('Control');
  await page.keyboard.press('z');
  await page.keyboard.up('Control');
  assert.equal(await page.$eval('#editor', (e) => e.value), program);
  await page.evaluate(() => (location.hash = '#code=eJzT11dI'));
  await page.waitForFunction(() => [...document.querySelectorAll('#output .note')]
    .some((n) => n.textContent.includes('is damaged')));
  assert.equal(await page.$eval('#editor', (e) => e.value), program);
});

// The console as shown, a line of text for each of its lines.
const shown = (page) => page.$eval('#output', (e) =>
  [...e.querySelectorAll('.line')].map((line) => line.textContent).join('\n'));

test('output: long prints keep the page quick, with the last lines on screen', async (t) => {
  const page = await playground(t, await start(t));
  const line = 'for (i = 0; i < 10000; i++) { print i; }';
  for (let k = 0; k < 3; k++) await typeLine(page, line);
  const out = await transcript(page);
  assert.ok(out.endsWith('\n9998\n9999\n\n>'), out.slice(-40));
  assert.equal(out.split('\n9999\n').length, 4);
  const {lines, cap} = await page.evaluate(async () => {
    const {LinesMax} = await import('./console.js');
    return {lines: document.querySelectorAll('#output .line').length, cap: LinesMax};
  });
  assert.ok(lines <= cap, `${lines} lines on screen`);
  assert.ok((await shown(page)).endsWith('9998\n9999\n\n>'));
  // more lines in one frame than the cap: only the last ones are made
  const kept = await page.evaluate(async () => {
    const text = Array.from({length: 12000}, (_, i) => `${i}\n`).join('');
    playground.console.write('out', new TextEncoder().encode(text));
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
    const lines = document.querySelectorAll('#output .line');
    return [lines.length, lines[0].textContent, lines[lines.length - 2].textContent,
            lines[lines.length - 1].textContent];
  });
  assert.deepEqual(kept, [cap, '7001', '11999', '']);
});

test('files: a picture chosen on the page is a file that vLoadImage reads', async (t) => {
  const page = await playground(t, await start(t));
  const input = await page.$('#picture');
  await input.uploadFile(path.join(root, 'docs', 'images', 'snake.png'));
  await page.waitForFunction(() => document.querySelector('#output').textContent.includes('snake.png is now'));
  const program = 'img = vLoadImage("snake.png");\nprintf("%d %d\\n", vImageW(img), vImageH(img));\n' +
                  'img = vLoadImage("examples/hello.vk");\n';
  await page.$eval('#editor', (e, text) => (e.value = text), program);
  await page.click('#run');
  await idle(page);
  await ends(page, '\n>384 288\nruntime error : vLoadImage: cannot load "examples/hello.vk": ' +
                   'it is no PNG file (line 3)\n\n>');
});

test('scale: at Scale 3x a window is three times larger and a click reads in its pixels', async (t) => {
  const page = await playground(t, await start(t));
  await page.select('#scale', '3');
  const program = 'w = vOpenWin(40, 30, "scaled");\n' +
                  'for (c = 0; c == 0; c = vMouseClick(w)) {\n  vWait(5);\n}\n' +
                  'printf("click %d %d\\n", c & 32767, (c >> 15) & 32767);\n';
  await page.$eval('#editor', (e, text) => (e.value = text), program);
  await page.click('#run');
  await page.waitForSelector('canvas');
  const box = await (await page.$('canvas')).boundingBox();
  assert.deepEqual([box.width, box.height], [120, 90]);
  await page.mouse.click(box.x + 30.5, box.y + 30.5);
  await idle(page);
  await ends(page, '\n>click 10 10\n\n>');
});

test('exit: exit, or a program that ends the interpreter, ends the session and a new one starts', async (t) => {
  const page = await playground(t, await start(t));
  const endsWith = (status) => page.waitForFunction((status) => [...document.querySelectorAll('#output .note')]
    .filter((n) => n.textContent.includes(`interp ended with status ${status}; a new session starts.`))
    .length === 1, {}, status);
  await typeLine(page, 'x = 3;');
  await page.type('#input', 'exit');
  await page.keyboard.press('Enter');
  await endsWith(0);
  await idle(page);
  await typeLine(page, 'print 5 + 6;');
  await ends(page, '\n>11\n\n>');
  // more names than the interpreter has token codes for
  await page.$eval('#editor', (e) => (e.value = Array.from({length: 1100}, (_, i) => `n${i} = ${i};\n`).join('')));
  await page.click('#run');
  await endsWith(1);
  await idle(page);
  await ends(page, '\n>too many tokens\n\n>'); // and the new session's prompt
  await typeLine(page, 'print 5 + 7;');
  await ends(page, '\n>12\n\n>');
});

test('typing: a window takes the keys as it opens and Escape gives them back; a line typed ahead shows where it is read', async (t) => {
  const page = await playground(t, await start(t));
  await page.$eval('#editor', (e) => (e.value = 'w = vOpenWin(60, 40, "keys");\n' +
    'for (k = 0; k != 27; k = vInkey(w)) {\n  if (k) { print k; }\n  vWait(5);\n}\nprints "done";\n'));
  await page.click('#run');
  await page.waitForFunction(() => document.activeElement?.tagName === 'CANVAS');
  await page.keyboard.type('ab');
  await page.keyboard.press('Escape');
  await idle(page);
  await ends(page, '\n>97\n98\ndone\n\n>');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'input');
  await page.type('#input', 'vWait(1500); print 1;');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => playground.running());
  await typeLine(page, 'print 2;');
  assert.ok((await shown(page)).endsWith('\n>vWait(1500); print 1;\n1\n\n>print 2;\n2\n\n>'), await shown(page));
  // a line typed ahead waits dimmed; Stop drops it with the program
  await page.type('#input', 'prints "go"; vWait(-1);');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => playground.console.stdout.endsWith('go\n'));
  await page.type('#input', 'print 3;');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('#output .ahead').textContent === 'print 3;\u21b5 ');
  await page.click('#stop');
  await idle(page);
  await ends(page, 'go\nruntime error : interrupted (line 1)\n\n>');
  assert.equal(await page.$eval('#output .ahead', (e) => e.textContent), '');
});

test('storage: a reload brings back the editor and the history, and runs nothing', async (t) => {
  const page = await playground(t, await start(t));
  const program = 'prints "kept";\n';
  await page.$eval('#editor', (e, text) => {
    e.value = text;
    e.dispatchEvent(new Event('input'));
  }, program);
  await typeLine(page, 'print 4;');
  await page.type('#input', 'for (;;) { }');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => playground.running());
  await page.reload();
  await idle(page);
  assert.equal(await page.$eval('#editor', (e) => e.value), program);
  assert.match(await notes(page), /nothing runs until you press Run/);
  assert.ok(!(await page.evaluate(() => playground.running())));
  await page.focus('#input');
  for (const want of ['for (;;) { }', 'print 4;']) {
    await page.keyboard.press('ArrowUp');
    assert.equal(await page.$eval('#input', (input) => input.value), want);
  }
});

test('embed: ?embed shows the editor, the console, Run and Stop, and keeps nothing', async (t) => {
  const page = await playground(t, await start(t), '?embed');
  const visible = (sel) => page.$eval(sel, (e) => e.getClientRects().length > 0);
  for (const [sel, want] of [['#run', true], ['#stop', true], ['#editor', true], ['#output', true],
                             ['#examples', false], ['#share', false], ['h1', false]])
    assert.equal(await visible(sel), want, sel);
  await page.$eval('#editor', (e) => {
    e.value = 'print 9;';
    e.dispatchEvent(new Event('input'));
  });
  await page.click('#run');
  await idle(page);
  await ends(page, '\n>9\n\n>');
  assert.equal(await page.evaluate(() => localStorage.getItem('vesk.editor')), null);
});

test('phone: at 390 pixels the page fits, a touch is the mouse and the pad sends keys', async (t) => {
  const page = await playground(t, await start(t), '', {width: 390, height: 844, isMobile: true, hasTouch: true});
  await page.$eval('#editor', (e) => (e.value = 'w = vOpenWin(200, 150, "pad");\n' +
    'for (k = 0; k != 27; k = vInkey(w)) {\n  if (k) { print k; }\n  c = vMouseClick(w);\n' +
    '  if (c) { printf("click at %d %d\\n", vMouseX(w), vMouseY(w)); }\n  vWait(5);\n}\nprints "done";\n'));
  await page.click('#run');
  await page.waitForSelector('#pad button', {visible: true});
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 390), 'wider than the screen');
  const canvas = await page.$('canvas');
  await canvas.scrollIntoView();
  const box = await canvas.boundingBox();
  const tap = (x, y) => page.touchscreen.tap(x, y);
  await tap(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForFunction(() => playground.console.stdout.includes('click at'));
  for (const key of ['ArrowUp', ' ', 'Escape']) {
    const button = await page.$(`#pad button[data-key="${key}"]`);
    await button.scrollIntoView();
    const b = await button.boundingBox();
    await tap(b.x + b.width / 2, b.y + b.height / 2);
  }
  await idle(page);
  fs.mkdirSync(artefacts, {recursive: true});
  await page.screenshot({path: path.join(artefacts, `phone-${firefox ? 'firefox' : 'chromium'}.png`)});
  // a touch lands on whole pixels of the screen
  const out = await transcript(page);
  const [, x, y] = /\n>click at (\d+) (\d+)\n256\n32\ndone\n\n>$/.exec(out) ?? [];
  assert.ok(Math.abs(x - 100) <= 1 && Math.abs(y - 75) <= 1, `the console ends with ${JSON.stringify(out.slice(-60))}`);
});

test('isolation: a page served without the isolation headers isolates itself, runs and stops', async (t) => {
  const site = await start(t, {isolated: false});
  const page = await site.browser.newPage();
  t.after(() => page.close().catch(() => {}));
  await page.goto(site.url);
  // the page loads again once its service worker is in charge
  await acrossLoads(page, () => window.crossOriginIsolated && window.playground?.idle());
  await page.select('#examples', 'hello.vk');
  await page.waitForFunction(() => playground.console.stdout.includes('Hello, world!'));
  await idle(page);
  await page.type('#input', 'prints "go"; for (;;) { }');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => playground.console.stdout.endsWith('go\n') && playground.running());
  await page.click('#stop');
  await page.waitForFunction(() => playground.console.stdout.endsWith('go\nruntime error : interrupted (line 1)\n\n>'));
  // in a frame of a page that is not isolated it cannot be, and says so
  const outer = await site.browser.newPage();
  t.after(() => outer.close().catch(() => {}));
  await outer.setContent(`<iframe src="${site.url}?embed" width="600" height="400"></iframe>`);
  const frame = await (await outer.$('iframe')).contentFrame();
  await acrossLoads(frame, () => document.querySelector('#output')?.textContent.includes('open it in a tab of its own'));
  assert.equal(await frame.evaluate(() => window.crossOriginIsolated), false);
});

// Waits for fn() on a page or frame that may load again meanwhile.
async function acrossLoads(target, fn) {
  for (const deadline = Date.now() + 30000; ;) {
    try {
      await target.waitForFunction(fn, {timeout: 30000, polling: 50});
      return;
    } catch (e) {
      if (Date.now() > deadline || !/context|navigat|detached/i.test(e.message)) throw e;
    }
  }
}

test('screenshot: a screenshot of the playground', async (t) => {
  const page = await playground(t, await start(t));
  await typeLine(page, 'printf("%d squares: %d\\n", 3, 9);');
  await page.select('#examples', 'shapes_modes.vk');
  // the example shows its picture, then waits for its window to be closed
  await page.waitForFunction(() => playground.windows.open.get(0)?.paints > 0);
  fs.mkdirSync(artefacts, {recursive: true});
  await page.screenshot({path: path.join(artefacts, 'playground.png')});
});
