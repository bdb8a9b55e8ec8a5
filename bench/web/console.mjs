// How fast the playground's console takes long output: three runs of a
// program that prints 100,000 lines, each timed from Enter to the next
// prompt on the page, in headless Chromium (VESK_BROWSER=firefox: Firefox).
//   node bench/web/console.mjs   (after scripts/build-web)
import {idle, playground, start, transcript} from '../../tests/web/page.mjs';

const Lines = 100000;
const t = {after: (f) => cleanups.push(f)}, cleanups = [];
try {
  const page = await playground(t, await start(t));
  for (let run = 1; run <= 3; run++) {
    await page.type('#input', `for (i = 0; i < ${Lines}; i++) { print i; }`);
    const began = performance.now();
    await page.keyboard.press('Enter');
    await idle(page, 600000);
    const seconds = (performance.now() - began) / 1000;
    if (!(await transcript(page)).endsWith(`\n${Lines - 1}\n\n>`)) throw new Error('the output is not whole');
    console.log(`run ${run}: ${Lines} lines in ${seconds.toFixed(2)} s, ${Math.round(Lines / seconds)} lines a second`);
  }
} finally {
  for (const f of cleanups.reverse()) await f();
}
