// SPDX-License-Identifier: GPL-2.0-or-later
// velra's page as a reader sees it, in Debian's chromium driven by puppeteer-core: the page
// of `velra-pack web` served on 127.0.0.1, the menu's highlight in its exact VGA colour and
// moving with Down, an article and the help page pixel for pixel as velra_snapshot draws
// them, the exit show's credits kept with the page saying the program ended, a new run from
// the button while offline, Ctrl-C ending with 255, a run-time error on the canvas, a bell
// sounding the speaker's tone through the page's own AudioContext once a key was pressed,
// and no request to any other host.
//   node browser_test.mjs PAGE_DIR SNAPSHOT_PROGRAM PACK_DIR BELL_PAGE_DIR
import { execFileSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { decodePng, fail, launchChromium, ok, pictureDigest, serveFolders, until } from "./page_tools.mjs";

const [pageDir, snapshotProgram, packDir, bellDir] = process.argv.slice(2);

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "velra-browser-"));
// What velra draws after the keys, as the page's digest of its canvas would be.
function reference(...keys) {
  const file = path.join(scratch, keys.join("-") + ".png");
  execFileSync(snapshotProgram, [packDir, file, ...keys]);
  const image = decodePng(fs.readFileSync(file));
  return image.width + "x" + image.height + ":" +
    crypto.createHash("sha256").update(image.rgba).digest("hex");
}

// The page's folder, served as a static server would, on 127.0.0.1 only.
const served = [];
// Under broken/: the same page without its index, for a run-time error.
const brokenDir = path.join(scratch, "broken");
fs.mkdirSync(brokenDir);
for (const name of fs.readdirSync(pageDir)) {
  if (name !== "velra01.ndx") fs.copyFileSync(path.join(pageDir, name), path.join(brokenDir, name));
}
const server = await serveFolders({ "": pageDir, broken: brokenDir, bell: bellDir },
                                  file => served.push(file));
const origin = server.origin;
const browser = await launchChromium();
const timer = setTimeout(() => fail("the test took too long"), 120000);
try {
  const page = await browser.newPage();
  const requested = [];
  page.on("request", request => requested.push(request.url()));
  page.on("pageerror", error => console.error("page error: " + error));
  // Every picture the page draws, as a sum of its bytes, recorded by the page as it draws.
  await page.evaluateOnNewDocument(() => {
    window.velraDrawn = [];
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
      if (this.canvas.id === "picture") {
        let sum = 0;
        for (let i = 0; i < image.data.length; i++) sum = (sum * 31 + image.data[i]) >>> 0;
        velraDrawn.push(sum);
      }
      return put.call(this, image, ...rest);
    };
  });
  const opened = Date.now();
  await page.goto(origin + "/index.html");

  // The canvas is read inside the page: only counts and digests cross to the test.
  const count = ([r, g, b], top = 0, bottom = null) => page.evaluate((r, g, b, top, bottom) => {
    const c = document.getElementById("picture");
    const data = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    let n = 0;
    for (let i = top * c.width * 4; i < (bottom ?? c.height) * c.width * 4; i += 4) {
      if (data[i] === r && data[i + 1] === g && data[i + 2] === b) n++;
    }
    return n;
  }, r, g, b, top, bottom);
  const digest = () => pictureDigest(page);
  // The highlight is bright green 55FF55 behind the selected title, text rows 8-18.
  const highlightRow = () => page.evaluate(() => {
    const c = document.getElementById("picture");
    const data = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    for (let row = 8; row <= 18; row++) {
      let n = 0;
      for (let i = row * 16 * c.width * 4; i < (row + 1) * 16 * c.width * 4; i += 4) {
        if (data[i] === 0x55 && data[i + 1] === 0xff && data[i + 2] === 0x55) n++;
      }
      if (n > 500) return row;
    }
    return null;
  });
  const sameAs = async expected => (await digest()) === expected;

  const firstFrameMs = await until("no frame was drawn", () => page.evaluate(() => velraPage.firstFrameMs));
  ok(`first frame ${firstFrameMs.toFixed(0)} ms after the page started (${Date.now() - opened} ms after opening it)`);
  await until("the menu did not show its highlight on the first entry", async () => (await highlightRow()) === 8);
  ok("after the intro the menu's highlight (55FF55) is on the first entry");
  await page.keyboard.press("ArrowDown");
  await until("Down did not move the highlight", async () => (await highlightRow()) === 9, 5);
  ok("Down moves the highlight one row");

  await page.keyboard.press("Enter");
  const article = reference("down", "enter");
  await until("the article is not as velra draws it", () => sameAs(article), 10);
  ok("Enter opens the second article, its rows pixel for pixel as velra_snapshot draws them");
  await page.keyboard.press("Escape");
  await until("Esc in the viewer did not bring the menu back", async () => (await highlightRow()) === 9, 10);
  await page.keyboard.press("F1");
  const help = reference("down", "f1");
  await until("F1 did not show the help page as velra draws it", () => sameAs(help), 10);
  ok("F1 shows the help page pixel for pixel");
  await page.keyboard.press("Escape");
  await until("Esc did not close the help page", async () => (await highlightRow()) === 9, 10);

  await page.keyboard.press("Escape");
  // The credits are light cyan (55FFFF) and cyan (00AAAA), kept on the canvas at the end.
  await until("the page did not say the program ended", () => page.evaluate(() => velraPage.ended), 30);
  if ((await count([0x55, 0xff, 0xff])) < 300 || (await count([0, 0xaa, 0xaa])) < 300) {
    fail("the credits are not on the canvas at the end");
  }
  const said = await page.evaluate(() => document.getElementById("status").textContent);
  if (!said.includes("velra has ended.")) fail("the page says: " + said);
  ok("Esc: the exit show's credits stay on the canvas and the page says velra has ended");
  // The mode set after the logo shows the cursor again: a light grey (AAAAAA) underline, two
  // lines of nine pixels, under the last credit line (text row 19), turning every 8 retraces.
  const cursorPixels = () => count([0xaa, 0xaa, 0xaa], 19 * 16, 20 * 16);
  await until("no cursor under the credits", async () => (await cursorPixels()) === 18, 10);
  await until("the cursor under the credits does not blink off",
              async () => (await cursorPixels()) === 0, 10);
  await until("the cursor under the credits does not blink on again",
              async () => (await cursorPixels()) === 18, 10);
  ok("the cursor blinks under the last credit line");
  // The ended program's cursor goes on blinking: the page draws its two phases in turn.
  const drawnAtEnd = await page.evaluate(() => velraDrawn.length);
  const alternating = () => page.evaluate(at => {
    const after = velraDrawn.slice(at);
    const alternate = after.length >= 4 && after.every((sum, i) => i < 2 || sum === after[i - 2]) &&
      after[0] !== after[1];
    return alternate ? after.length : 0;
  }, drawnAtEnd);
  let turns = 0;
  for (let tries = 0; tries < 200 && !turns; tries++) {
    turns = await alternating();
    if (!turns) await new Promise(resolve => setTimeout(resolve, 50));
  }
  if (!turns) {
    const seen = await page.evaluate(at => [at, velraDrawn.length, velraDrawn.slice(-8)], drawnAtEnd);
    fail("after the end the canvas does not go on blinking: " + JSON.stringify(seen));
  }
  ok(`after the end the cursor blinks on: ${turns} pictures drawn in turn, two phases alternating`);

  // Offline from here: a new run needs nothing more from the server.
  await page.setOfflineMode(true);
  await page.click("#status button");
  await until("Start again did not run velra again", () => page.evaluate(() => !velraPage.ended), 5);
  await until("the new run did not reach the menu", async () => (await highlightRow()) === 8, 40);
  await page.setOfflineMode(false);
  ok("offline, the button starts velra again, from the intro to the menu");
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyC");
  await page.keyboard.up("Control");
  await until("Ctrl-C did not end velra", () => page.evaluate(() => velraPage.ended), 5);
  const code = await page.evaluate(() => velraPage.exitCode);
  if (code !== 255) fail("Ctrl-C ended with " + code + ", not 255");
  ok("Ctrl-C ends velra with 255");

  const firstLoad = served.slice();
  // Without the index: DOS's message on the canvas where the cursor was, and on the page.
  await page.goto(origin + "/broken/index.html");
  await until("the page without an index did not end", () => page.evaluate(() => velraPage.ended), 10);
  const message = await page.evaluate(() => document.getElementById("status").textContent);
  if (!/exit code 2\): Runtime error 2 at .*velra01\.ndx\./.test(message)) fail("the page says: " + message);
  if ((await count([0xaa, 0xaa, 0xaa], 0, 16)) < 100) fail("the run-time error is not on the canvas");
  if ((await count([0, 0, 0], 16, 400)) !== 720 * 384) fail("more than the message's row is drawn");
  ok("a missing index: the run-time error on the canvas's first row and on the page, exit code 2");

  // The bell page: the browser's own AudioContext, watched from before the page loads. What
  // is recorded is what the page asked of it and what the real context then says.
  const bellPage = await browser.newPage();
  bellPage.on("request", request => requested.push(request.url()));
  const bellErrors = [];
  bellPage.on("pageerror", error => bellErrors.push(String(error)));
  bellPage.on("console", entry => { if (entry.type() === "error") bellErrors.push(entry.text()); });
  await bellPage.evaluateOnNewDocument(() => {
    window.velraSound = { contexts: [], tones: [] };
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(...args) {
        super(...args);
        velraSound.contexts.push(this);
        const context = this, createOscillator = this.createOscillator.bind(this);
        this.createOscillator = () => {
          const oscillator = createOscillator(), tone = {};
          velraSound.tones.push(tone);
          const start = oscillator.start.bind(oscillator), stop = oscillator.stop.bind(oscillator);
          oscillator.start = when => {
            Object.assign(tone, { type: oscillator.type, hz: oscillator.frequency.value, start: when,
                                  at: context.currentTime });
            start(when);
          };
          oscillator.stop = when => { tone.stop = when; stop(when); };
          oscillator.addEventListener("ended", () => { tone.ended = context.currentTime; });
          return oscillator;
        };
      }
    };
  });
  await bellPage.goto(origin + "/bell/index.html");
  const bellHighlight = () => bellPage.evaluate(() => {
    const c = document.getElementById("picture");
    const data = c.getContext("2d").getImageData(0, 8 * 16, c.width, 16).data;
    let n = 0;
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] === 0x55 && data[i + 1] === 0xff && data[i + 2] === 0x55) n++;
    }
    return n > 500;
  });
  await until("the bell page's menu did not show", bellHighlight, 40);
  if (await bellPage.evaluate(() => velraSound.contexts.length)) {
    fail("the page made an AudioContext before any key");
  }
  await bellPage.keyboard.press("Enter");
  // The speaker's tone: 1193182 Hz over 1331, a quarter second, once for the three bells.
  const tones = await until("the bell did not start a tone", () => bellPage.evaluate(() =>
    velraSound.tones.length && velraSound.tones.every(t => t.ended !== undefined) ? velraSound.tones : null), 10);
  if (tones.length !== 1) fail(`three bells at once started ${tones.length} tones, not 1`);
  const [tone] = tones;
  if (tone.type !== "square") fail("the tone is a " + tone.type + " wave, not square");
  if (Math.abs(tone.hz - 1193182 / 1331) > 0.01) fail(`the tone is at ${tone.hz} Hz, not 896.4`);
  if (Math.abs(tone.stop - tone.start - 0.25) > 0.001) fail(`the tone lasts ${tone.stop - tone.start} s`);
  if (Math.abs(tone.start - tone.at) > 0.05) fail(`the tone starts at ${tone.start}, the context's time ${tone.at}`);
  // The real context ran the oscillator through to its end on its own clock.
  if (!(tone.ended >= tone.stop)) fail(`the oscillator ended at ${tone.ended}, before its stop ${tone.stop}`);
  const state = await bellPage.evaluate(() => velraSound.contexts[0].state);
  if (state !== "running") fail("the page's AudioContext is " + state);
  if (bellErrors.length) fail("the bell page reported errors: " + bellErrors.join("; "));
  ok(`after a key a bell plays one ${tone.type} tone at ${tone.hz.toFixed(2)} Hz for ` +
     `${(tone.stop - tone.start).toFixed(3)} s on the page's running AudioContext; none before a key`);
  await bellPage.close();

  const foreign = requested.filter(url => !url.startsWith(origin + "/"));
  if (foreign.length) fail("requests to other hosts: " + foreign.join(" "));
  if (requested.length === 0) fail("no request seen");
  ok(`${requested.length} requests, all to ${origin}`);
  // Each file once: the service worker fetches the page's files again to keep them.
  const pageFiles = firstLoad.filter((f, i) => !f.name.startsWith("velra01.") &&
                                               firstLoad.findIndex(g => g.name === f.name) === i);
  const pageBytes = pageFiles.reduce((n, f) => n + f.bytes, 0);
  const gzipBytes = pageFiles.reduce((n, f) => n + zlib.gzipSync(fs.readFileSync(path.join(pageDir, f.name)), { level: 9 }).length, 0);
  ok(`the page loads ${pageBytes} bytes besides the pack files (its index.html with the pack as text), ${gzipBytes} gzipped (${pageFiles.map(f => f.name + " " + f.bytes).join(", ")})`);
} finally {
  clearTimeout(timer);
  await browser.close();
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
