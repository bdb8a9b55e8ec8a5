// The browser's side of the browser tests: the page served by
// scripts/serve-web on a free port, headless Chromium from Debian with a
// fresh profile, and the playground driven through its own controls.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import {root} from './native.mjs';

const site = process.env.VESK_SITE || path.join(root, 'build-web', 'playground');

// VESK_BROWSER=firefox drives Debian's Firefox ESR (over WebDriver BiDi)
// instead of Chromium; headless, it finds no audio device to play on.
export const firefox = process.env.VESK_BROWSER === 'firefox';

function launch(profile) {
  const defaultViewport = {width: 1280, height: 800};
  if (firefox)
    return puppeteer.launch({browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
                             userDataDir: profile, defaultViewport});
  const args = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true, args, defaultViewport});
}

// Starts the server and the browser; both stop after the tests. isolated:
// false serves the page without its headers (Python's plain http.server).
export async function start(t, {isolated = true} = {}) {
  const server = isolated
    ? spawn(path.join(root, 'scripts', 'serve-web'), ['--port', '0', site], {stdio: ['ignore', 'pipe', 'inherit']})
    : spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', site, '0'],
            {stdio: ['ignore', 'pipe', 'ignore']});
  t.after(() => server.kill());
  const url = await new Promise((resolve, reject) => {
    server.once('exit', (code) => reject(new Error(`the server ended with status ${code}`)));
    server.stdout.once('data', (d) => resolve(/http:\/\/[^\s)]+/.exec(d.toString())[0]));
  });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vesk-browser-'));
  const browser = await launch(profile);
  t.after(async () => {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  });
  return {browser, url};
}

// A fresh playground page, ready at its first prompt; an error on the page
// fails the test. viewport: the screen it opens on (a change of its
// isMobile loads the page again).
export async function playground(t, {browser, url}, hash = '', viewport = null) {
  const page = await browser.newPage();
  if (viewport) await page.setViewport(viewport);
  t.after(() => page.close().catch(() => {})); // gone already when the browser is
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  t.after(() => {
    if (errors.length) throw new Error('errors on the page: ' + errors.join('; '));
  });
  await page.goto(url + hash);
  await idle(page);
  return page;
}

// Waits until the interpreter waits for a line with every line typed read
// and everything it wrote on the page.
export async function idle(page, timeout = 30000) {
  await page.waitForFunction(() => window.playground?.idle() && !playground.console.pending.length,
                             {timeout, polling: 25});
}

// Types a line at the console's prompt, with Enter, and waits for its end.
export async function typeLine(page, text) {
  await page.type('#input', text);
  await page.keyboard.press('Enter');
  await idle(page);
}

export const transcript = (page) => page.evaluate(() => playground.console.stdout);
export const notes = (page) =>
  page.$$eval('#output .note', (spans) => spans.map((s) => s.textContent).join(''));
