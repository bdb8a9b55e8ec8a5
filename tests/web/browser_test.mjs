// The playground in headless Chromium (or Firefox: VESK_BROWSER=firefox)
// against the native build: a typed session, every example's output, every
// window example's canvas at each flush, the MIDI timeline of
// two_tracks.vk, Stop and Ctrl+C, keys and the mouse, a shared link, and a
// screenshot of the page (kept in VESK_ARTEFACTS, the build folder). Each test has a browser of its own, so
// that CTest runs them side by side:
//   node --test-name-pattern=NAME tests/web/browser_test.mjs
// (after scripts/build and scripts/build-web; no pattern runs them all).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';

import {frames, midiFile, root, session} from './native.mjs';
import {firefox, idle, notes, playground, start, transcript, typeLine} from './page.mjs';

const artefacts = process.env.VESK_ARTEFACTS || path.join(root, 'build-web', 'artefacts');
const FlushesCompared = 5;

// The examples that open a window, by their source.
const windowExamples = fs.readdirSync(path.join(root, 'examples'))
  .filter((n) => n.endsWith('.vk'))
  .filter((n) => /\bvOpenWin(Ex)?\s*\(/.test(fs.readFileSync(path.join(root, 'examples', n), 'latin1')))
  .sort();

const ends = async (page, tail) => assert.ok((await transcript(page)).endsWith(tail),
                                             `the console does not end with ${JSON.stringify(tail)}`);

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
  if (!firefox)
    assert.ok(await page.evaluate(() => window.loudest) > 0.01, 'the synthesizer played nothing');
  const sent = await page.evaluate(() => playground.sound.log);
  const bytes = (msg) => [msg & 0xff, (msg >> 8) & 0x7f, (msg >> 16) & 0x7f]
    .slice(0, (msg & 0xe0) === 0xc0 ? 2 : 3);
  const want = await native;
  assert.ok(want.length > 50);
  assert.deepEqual(sent.map(([ms, msg]) => [ms, bytes(msg)]), want);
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
  // at the prompt, Ctrl+C drops the line typed and prompts again
  await page.type('#input', 'x = 9');
  await ctrlC();
  await shows('\n>\n>');
  assert.equal(await page.$eval('#input', (input) => input.value), '');
  assert.ok(await page.$eval('#stop', (stop) => stop.disabled), 'Stop is offered at the prompt');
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

test('link: a link holds the program, and Run runs it', async (t) => {
  const program = '// a comment with an é\nprints "from a link";\nprint 6 * 7;\n';
  const code = Buffer.from(program).toString('base64url');
  const page = await playground(t, await start(t), '#program=' + code);
  assert.equal(await page.$eval('#editor', (e) => e.value), program);
  await page.click('#run');
  await idle(page);
  await ends(page, '\n>from a link\n42\n\n>');
  await page.click('#share');
  assert.equal(await page.evaluate(() => location.hash), '#program=' + code);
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

test('isolation: a page served without its headers says what it needs', async (t) => {
  const {browser, url} = await start(t, {isolated: false});
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => document.querySelector('#output').textContent.includes('cannot run'));
  assert.match(await notes(page), /Cross-Origin-Opener-Policy: same-origin/);
  await page.close();
});

test('screenshot: a screenshot of the playground', async (t) => {
  const page = await playground(t, await start(t));
  await typeLine(page, 'printf("%d squares: %d\\n", 3, 9);');
  await page.select('#examples', 'shapes_modes.vk');
  // the example shows its picture, then waits for its window to be closed
  await page.waitForFunction(() => playground.windows.open.get(0)?.paints > 0);
  fs.mkdirSync(artefacts, {recursive: true});
  await page.screenshot({path: path.join(artefacts, 'playground.png')});
});
