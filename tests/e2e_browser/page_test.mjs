// SPDX-License-Identifier: GPL-2.0-or-later
// The published page for every reader, in Debian's chromium driven by puppeteer-core: on a
// phone's 390x844 touch screen a tap moves the highlight, a second tap opens the title, a swipe
// and a fast swipe scroll, the on-screen keys work, each screen pixel for pixel as
// velra_snapshot draws it after the same keys; the wheel; the canvas at whole multiples with
// nearest-neighbour pixels; an axe-core scan; the articles as text; index.html#KEY; a reload
// offline through the service worker; the page opened from disk; a pack published again.
//   node page_test.mjs PAGE_DIR SNAPSHOT_PROGRAM PACK_DIR VELRA_PACK WEB_FILES
import { execFileSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import zlib from "node:zlib";
import { decodePng, fail, launchChromium, ok, pictureDigest, serveFolders, until } from "./page_tools.mjs";

const [pageDir, snapshotProgram, packDir, velraPack, webFiles] = process.argv.slice(2);
const axePath = createRequire(import.meta.url).resolve("axe-core/axe.min.js");

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "velra-page-"));
function reference(...keys) {
  const file = path.join(scratch, "ref.png");
  execFileSync(snapshotProgram, [packDir, file, ...keys]);
  const image = decodePng(fs.readFileSync(file));
  return image.width + "x" + image.height + ":" + crypto.createHash("sha256").update(image.rgba).digest("hex");
}
const times = (key, n) => Array(n).fill(key);
// An axe-core scan of the page as it stands; any violation fails the test.
async function axeScan(page, what) {
  await page.addScriptTag({ path: axePath });
  const result = await page.evaluate(async () => {
    const found = await axe.run(document);
    return { violations: found.violations.map(v => v.id + ": " + v.nodes.map(n => n.target.join(" ")).join(", ")),
             passes: found.passes.length };
  });
  if (result.violations.length) fail(`axe-core finds on ${what}: ` + result.violations.join("; "));
  return result;
}

// The page under /, a page published twice under /again/.
const againDir = path.join(scratch, "again");
const server = await serveFolders({ "": pageDir, again: againDir });
const origin = server.origin;
const browser = await launchChromium();
const timer = setTimeout(() => fail("the test took too long"), 240000);

const digest = pictureDigest;
const highlightRow = page => page.evaluate(() => velraPage.place === 1 ? velraPage.highlightedRow : 0);
const showing = async (page, what, expected, seconds = 10) =>
  until(what, async () => (await digest(page)) === expected, seconds);
// The caches of the page's own folder: its service worker's, by the worker's scope.
const ownCaches = page => page.evaluate(async () => {
  const prefix = "velra " + new URL(".", location.href).href + " ";
  const names = (await caches.keys()).filter(name => name.startsWith(prefix));
  return Promise.all(names.map(async name => (await (await caches.open(name)).keys()).map(r => r.url)));
});

try {
  // ---- A phone: touch at 390x844 ----
  const phone = await browser.newPage();
  phone.on("pageerror", error => fail("page error: " + error));
  await phone.emulate({
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile",
  });
  await phone.goto(origin + "/index.html");
  await until("the phone's menu did not come", async () => (await highlightRow(phone)) === 9, 40);
  const layout = await phone.evaluate(() => {
    const canvas = document.getElementById("screen").getBoundingClientRect();
    const keys = [...document.querySelectorAll("#keys button")].map(b => {
      const r = b.getBoundingClientRect();
      return { name: b.getAttribute("aria-label"), left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    });
    return { canvas: { left: canvas.left, top: canvas.top, right: canvas.right, bottom: canvas.bottom }, keys };
  });
  const names = layout.keys.map(k => k.name).join(",");
  if (names !== "Up,Down,PgUp (Page Up),PgDn (Page Down),Home,End,Enter,Esc (Escape),Tab,Left,Right,Space,F1,F2") {
    fail("the on-screen keys are " + names);
  }
  for (const key of layout.keys) {
    if (key.right - key.left < 44 || key.bottom - key.top < 44) fail(`the ${key.name} key is smaller than 44 pixels`);
    if (key.top < layout.canvas.bottom) fail(`the ${key.name} key is not below the picture`);
    if (key.right > 390 || key.bottom > 844) fail(`the ${key.name} key is off the screen`);
  }
  ok(`portrait: 14 on-screen keys of at least 44x44 CSS pixels below the picture (${layout.canvas.right - layout.canvas.left} wide)`);

  // A cell's middle on the screen.
  const cellPoint = async (column, row) => {
    const r = await phone.evaluate(() => {
      const b = document.getElementById("screen").getBoundingClientRect();
      return { left: b.left, top: b.top, width: b.width, height: b.height };
    });
    return { x: r.left + (column - 0.5) * r.width / 80, y: r.top + (row - 0.5) * r.height / 25 };
  };
  const tap = async (column, row) => {
    const { x, y } = await cellPoint(column, row);
    await phone.touchscreen.tap(x, y);
  };
  // The story is the sixth title, on screen row 14.
  await tap(20, 14);
  let keys = times("down", 5);
  await showing(phone, "a tap on the sixth title did not move the highlight there as Down would", reference(...keys));
  if ((await highlightRow(phone)) !== 14) fail("the highlight is not on row 14");
  ok("a tap on a title moves the highlight there, the screen as after Down five times");
  await tap(20, 14);
  keys.push("enter");
  await showing(phone, "a tap on the highlighted title did not open it", reference(...keys));
  await until("the address does not follow the article", () => phone.evaluate(() => location.hash === "#story"), 5);
  ok("a second tap opens the article, as Enter does, and the address says #story");

  // A slow swipe up by three and a half rows: three Downs.
  // Touches with their own times, so a swipe's speed is the one meant whatever the machine's.
  const cdp = await phone.target().createCDPSession();
  let clock = Date.now() / 1000;
  const touch = (type, points, afterMs) => {
    clock += afterMs / 1000;
    return cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points, timestamp: clock });
  };
  const swipe = async (fromRow, toRow, steps, stepMs, holdMs) => {
    const from = await cellPoint(40, fromRow), to = await cellPoint(40, toRow);
    clock = Math.max(clock + 1, Date.now() / 1000);
    await touch("touchStart", [{ x: from.x, y: from.y }], 0);
    for (let i = 1; i <= steps; i++) {
      await touch("touchMove", [{ x: from.x, y: from.y + (to.y - from.y) * i / steps }], stepMs);
    }
    await touch("touchEnd", [], holdMs);
  };
  await swipe(15, 11.5, 7, 60, 250);
  keys.push(...times("down", 3));
  await showing(phone, "a slow swipe up of three rows did not scroll three lines", reference(...keys));
  ok("a slow swipe up of three and a half rows (in 670 ms) scrolls three lines, as Down three times");
  // A fast one of two rows (in 16 ms): two Downs as the finger goes, a page as it leaves.
  await swipe(15, 12.5, 2, 8, 8);
  keys.push("down", "down", "pgdn");
  await showing(phone, "a fast swipe did not turn a page", reference(...keys));
  ok("a fast swipe up scrolls its two rows and turns a page, as PgDn");

  const pressKey = async name => {
    const point = await phone.evaluate(name => {
      const b = [...document.querySelectorAll("#keys button")].find(b => b.getAttribute("aria-label") === name);
      const r = b.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    }, name);
    await phone.touchscreen.tap(point.x, point.y);
  };
  for (const [name, key] of [["Home", "home"], ["Tab", "tab"], ["PgDn (Page Down)", "pgdn"], ["Esc (Escape)", "esc"], ["Down", "down"]]) {
    await pressKey(name);
    keys.push(key);
    await showing(phone, `the on-screen ${name} key is not the PC's ${key}`, reference(...keys));
  }
  await until("back in the menu the address still names an article", () => phone.evaluate(() => location.hash === ""), 5);
  ok("the on-screen Home, Tab, PgDn, Esc and Down keys act as the PC's keys; back in the menu the address drops the article");
  const phoneAxe = await axeScan(phone, "the phone's page");
  ok(`axe-core on the phone's page, key row shown: no violations (${phoneAxe.passes} rules pass)`);
  await phone.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const sideways = () => phone.evaluate(() => {
    const canvas = document.getElementById("screen").getBoundingClientRect();
    const off = [...document.querySelectorAll("#keys button")].map(b => b.getBoundingClientRect())
      .filter(r => !(r.left >= canvas.right && r.width >= 44 && r.height >= 44 && r.bottom <= 390));
    return off.length === 0 ? "" : `picture ${JSON.stringify(canvas)}, keys ${JSON.stringify(off)}`;
  });
  let misplaced = await sideways();
  for (let i = 0; i < 50 && misplaced; i++) {
    await new Promise(resolve => setTimeout(resolve, 100));
    misplaced = await sideways();
  }
  if (misplaced) fail("held sideways, the keys are not beside the picture: " + misplaced);
  ok("landscape: the keys stand beside the picture, never over it");
  await phone.close();

  // ---- A desktop: the wheel, crisp pixels, axe ----
  const desk = await browser.newPage();
  desk.on("pageerror", error => fail("page error: " + error));
  await desk.setViewport({ width: 1440, height: 1080 });
  await desk.goto(origin + "/index.html");
  await until("the desktop menu did not come", async () => (await highlightRow(desk)) === 9, 40);
  const keyRowShown = await desk.evaluate(() => getComputedStyle(document.getElementById("keys")).display !== "none");
  if (keyRowShown) fail("a device without touch shows the on-screen keys");
  const middle = await desk.evaluate(() => {
    const b = document.getElementById("screen").getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
  });
  await desk.mouse.move(middle.x, middle.y);
  await desk.mouse.wheel({ deltaY: 100 });
  await until("a wheel notch did not move the highlight down", async () => (await highlightRow(desk)) === 10, 5);
  await desk.mouse.wheel({ deltaY: 100 });
  await until("a second notch did not move it again", async () => (await highlightRow(desk)) === 11, 5);
  await desk.mouse.wheel({ deltaY: -100 });
  await until("a notch up did not move it back", async () => (await highlightRow(desk)) === 10, 5);
  await showing(desk, "the wheel's screen is not Down, Down, Up", reference("down", "down", "up"));
  ok("the wheel: a notch down is Down, a notch up is Up, in the menu");
  await desk.keyboard.press("Enter");
  await showing(desk, "Enter did not open the article", reference("down", "down", "up", "enter"));
  const lastSaid = () => desk.evaluate(() => velraPage.announced[velraPage.announced.length - 1]);
  const opening = await lastSaid();
  if (!/^Reading keys, line 21 of \d+: \S/.test(opening)) fail("on opening the article the page says: " + opening);
  await desk.mouse.wheel({ deltaY: 100 });
  await desk.mouse.wheel({ deltaY: 100 });
  await showing(desk, "the wheel did not scroll the viewer", reference("down", "down", "up", "enter", "down", "down"));
  // Each line that came in is said (an empty one is not), or the place where both came at once.
  const cameIn = await desk.evaluate(() => [...document.querySelectorAll("#screen-text > div")]
    .slice(19, 21).map(row => row.textContent).filter(text => text));
  const saidLast = await lastSaid();
  if (!cameIn.includes(saidLast) && !/^line 23 of /.test(saidLast)) {
    fail(`after two lines down the page says ${saidLast}, not a line that came in (${cameIn.join(" / ")})`);
  }
  ok("and in the viewer, a line a notch; said: the article and its place on opening, then each line scrolled in");
  await desk.keyboard.press("Escape");
  await until("Esc did not return to the menu", async () => (await highlightRow(desk)) === 10, 10);

  // The shown pixels: a pixel whose neighbourhood in the nearest-neighbour enlargement is one
  // colour is that colour exactly; smoothing from the program's picture straight would blend
  // it wherever a whole multiple fits.
  const crisp = async (page, what) => {
    const facts = await page.evaluate(() => {
      const c = document.getElementById("screen"), p = document.getElementById("picture");
      const r = c.getBoundingClientRect(), ratio = devicePixelRatio;
      return { left: r.left * ratio, top: r.top * ratio, width: r.width * ratio, height: r.height * ratio,
               canvasWidth: c.width, canvasHeight: c.height, ratio,
               source: Array.from(p.getContext("2d").getImageData(0, 0, p.width, p.height).data),
               sourceWidth: p.width, sourceHeight: p.height };
    });
    for (const side of ["left", "top"]) {
      if (Math.abs(facts[side] - Math.round(facts[side])) > 1e-6) fail(`${what}: the canvas's ${side} is at ${facts[side]} device pixels`);
    }
    if (Math.abs(facts.width - facts.canvasWidth) > 1e-6 || Math.abs(facts.height - facts.canvasHeight) > 1e-6) {
      fail(`${what}: the canvas holds ${facts.canvasWidth}x${facts.canvasHeight} pixels shown at ${facts.width}x${facts.height}`);
    }
    const shot = decodePng(await page.screenshot({ clip: {
      x: facts.left / facts.ratio, y: facts.top / facts.ratio, width: facts.width / facts.ratio, height: facts.height / facts.ratio } }));
    if (shot.width !== facts.canvasWidth || shot.height !== facts.canvasHeight) fail(`${what}: the screenshot is ${shot.width}x${shot.height}`);
    const w = facts.sourceWidth, h = facts.sourceHeight, W = shot.width, H = shot.height;
    const kx = Math.max(1, Math.floor(W / w)), ky = Math.max(1, Math.floor(H / h));
    const sourceAt = (i, j) => (Math.floor(j / ky) * w + Math.floor(i / kx)) * 4;
    let uniform = 0, wrong = 0, blends = 0;
    for (let y = 0; y < H; y++) {
      const v = Math.max(0, Math.floor((y + 0.5) * ky * h / H - 0.5));
      for (let x = 0; x < W; x++) {
        const u = Math.max(0, Math.floor((x + 0.5) * kx * w / W - 0.5));
        const at = (y * W + x) * 4;
        const corners = [sourceAt(u, v), sourceAt(Math.min(u + 1, kx * w - 1), v), sourceAt(u, Math.min(v + 1, ky * h - 1)),
                         sourceAt(Math.min(u + 1, kx * w - 1), Math.min(v + 1, ky * h - 1))];
        const same = c => [0, 1, 2].every(k => facts.source[c + k] === facts.source[corners[0] + k]);
        const exact = [0, 1, 2].every(k => shot.rgba[at + k] === facts.source[corners[0] + k]);
        if (corners.every(same)) {
          uniform++;
          if (!exact) wrong++;
        } else if (!corners.some(c => [0, 1, 2].every(k => shot.rgba[at + k] === facts.source[c + k]))) {
          blends++;
        }
      }
    }
    if (wrong > 0) fail(`${what}: ${wrong} of ${uniform} pixels inside one colour of the enlargement are not that colour`);
    return `${W}x${H} device pixels, x${kx} by x${ky} nearest-neighbour, ${(100 * blends / (W * H)).toFixed(1)}% blends`;
  };
  ok("1440x1080: " + await crisp(desk, "1440x1080"));

  // Scanned where the menu waits: no rule of axe-core's is broken.
  const axe = await axeScan(desk, "the desktop page");
  const screenText = await desk.evaluate(() => [...document.querySelectorAll("#screen-text > div")].map(d => d.textContent));
  if (screenText.length !== 25 || !screenText[9].startsWith("how to use the reader")) fail("the screen's text is " + JSON.stringify(screenText));
  const said = await desk.evaluate(() => velraPage.announced);
  if (!said.includes("how to use the reader, by halcyx")) fail("announced: " + JSON.stringify(said));
  ok(`axe-core: no violations (${axe.passes} rules pass); the 25 rows are in the page, the highlighted title announced`);
  await desk.close();

  const narrow = await browser.newPage();
  await narrow.setViewport({ width: 390, height: 844, deviceScaleFactor: 3 });
  await narrow.goto(origin + "/index.html");
  await until("the narrow menu did not come", async () => (await highlightRow(narrow)) === 9, 40);
  ok("390 wide at 3 device pixels a CSS pixel: " + await crisp(narrow, "390 wide"));
  await narrow.close();

  // ---- The articles as text ----
  const text = await browser.newPage();
  await text.goto(origin + "/index.html?text#story");
  const shown = await text.evaluate(() => {
    const articles = document.querySelectorAll("#text-view article");
    return { count: articles.length, id: articles[0] && articles[0].id,
             text: articles[0] && articles[0].querySelector("pre").textContent,
             colour: getComputedStyle(articles[0].querySelector("pre span")).color,
             font: getComputedStyle(articles[0].querySelector("pre")).fontFamily };
  });
  const ansi = execFileSync(velraPack, ["render", "--ansi", packDir, "story"], { env: { ...process.env, COLORTERM: "truecolor" } }).toString();
  const expected = ansi.replace(/\x1b\[[0-9;]*m/g, "").split("\n").map(line => line.trimEnd());
  const got = shown.text.split("\n").map(line => line.trimEnd());
  while (expected.length && expected[expected.length - 1] === "") expected.pop();
  while (got.length && got[got.length - 1] === "") got.pop();
  if (shown.count !== 1 || shown.id !== "story") fail(`?text#story shows ${shown.count} articles, the first ${shown.id}`);
  if (got.join("\n") !== expected.join("\n")) {
    const at = got.findIndex((line, i) => line !== expected[i]);
    fail(`the text view differs from velra-pack render at row ${at + 1}: ${JSON.stringify(got[at])} against ${JSON.stringify(expected[at])}`);
  }
  if (!/monospace/.test(shown.font)) fail("the text view's font is " + shown.font);
  await axeScan(text, "the text view");
  ok(`?text#story: no axe-core violations; the article's ${got.length} rows as text equal velra-pack render's, in ${shown.colour} first, monospace`);
  const plain = await browser.newPage();
  await plain.setJavaScriptEnabled(false);
  await plain.goto(origin + "/index.html");
  const withoutScript = await plain.evaluate(() => ({ links: document.querySelectorAll("noscript nav a, nav a").length,
    articles: document.querySelectorAll("article").length, story: (document.getElementById("story") || {}).textContent || "" }));
  // A row with words in it: an empty one would be found in any text.
  const storyRow = got.find(row => row.trim().length > 10);
  if (withoutScript.articles < 17 || !storyRow || !withoutScript.story.includes(storyRow.trim())) {
    fail("without JavaScript the page shows " + JSON.stringify(withoutScript).slice(0, 200));
  }
  ok(`without JavaScript: ${withoutScript.links} links and ${withoutScript.articles} articles as text`);
  await plain.close();
  await text.close();

  // ---- index.html#KEY, then offline through the service worker ----
  const linked = await browser.newPage();
  linked.on("pageerror", error => fail("page error: " + error));
  await linked.goto(origin + "/index.html#story");
  await showing(linked, "#story did not open the story", reference(...times("down", 5), "enter"), 20);
  const frames = await linked.evaluate(() => velraPage.frames);
  if (frames !== 1) fail(`#story drew ${frames} frames before the article, not just the article`);
  ok("index.html#story opens the story through Down five times and Enter, fast-forwarded: the article is the first frame drawn");
  await linked.evaluate(() => { location.hash = "#keys"; });
  await showing(linked, "a new #keys did not go to that article", reference(...times("down", 5), "enter", "esc", ...times("up", 16), "down", "enter"));
  ok("a new address #keys goes there from the viewer: Esc, Up to the first title, Down, Enter");

  await until("the service worker did not take over", async () => {
    const controlled = await linked.evaluate(async () => {
      await navigator.serviceWorker.ready;
      return !!navigator.serviceWorker.controller;
    });
    const kept = await ownCaches(linked);
    return controlled && kept.length === 1 && kept[0].length === 6;
  }, 20);
  await linked.setOfflineMode(true);
  await linked.goto(origin + "/index.html");
  await until("offline, the reloaded page did not reach the menu", async () => (await highlightRow(linked)) === 9, 40);
  await linked.setOfflineMode(false);
  ok("offline, a reload comes from the service worker's copy, to the menu");
  await linked.close();

  // ---- Opened from disk ----
  const disk = await browser.newPage();
  await disk.goto("file://" + path.join(pageDir, "index.html"));
  const diskSays = await disk.evaluate(() => document.getElementById("status").textContent);
  if (diskSays !== "this page must be served over http: python3 -m http.server --bind 127.0.0.1 -d " + pageDir) fail("from disk the page says: " + diskSays);
  const lit = await disk.evaluate(() => {
    const c = document.getElementById("picture");
    const data = c.getContext("2d").getImageData(0, 0, c.width, 48).data;
    let n = 0;
    for (let i = 0; i < data.length; i += 4) if (data[i] > 100) n++;
    return n;
  });
  if (lit < 200) fail("from disk the canvas says nothing");
  ok("opened from disk: the canvas and the status say: " + diskSays);
  await disk.close();

  // ---- Published again over its own page ----
  execFileSync(velraPack, ["web", "--web", webFiles, "--title", "first edition", packDir, againDir]);
  const again = await browser.newPage();
  await again.goto(origin + "/again/index.html");
  await until("the first edition did not run", async () => (await highlightRow(again)) === 9, 40);
  await until("the first edition's worker did not take over", () => again.evaluate(async () => {
    await navigator.serviceWorker.ready;
    return !!navigator.serviceWorker.controller;
  }), 20);
  const changed = path.join(scratch, "changed-pack");
  fs.mkdirSync(changed);
  fs.copyFileSync(path.join(packDir, "velra01.dat"), path.join(changed, "velra01.dat"));
  fs.writeFileSync(path.join(changed, "velra01.ndx"), fs.readFileSync(path.join(packDir, "velra01.ndx"), "latin1")
    .replace("welcome to velra pack one", "welcome to the second edition"), "latin1");
  execFileSync(velraPack, ["web", "--web", webFiles, changed, againDir]);
  await again.goto(origin + "/again/index.html");
  await until("the republished page did not show", () => again.evaluate(() => document.title === "welcome to the second edition"), 20);
  const newIndex = await again.evaluate(() =>
    JSON.parse(document.getElementById("velra-pack").textContent).files["velra01.ndx"].slice(0, 16));
  await until("the new worker did not replace the old files", async () => {
    const kept = await ownCaches(again);
    return kept.length === 1 && kept[0].some(url => url.endsWith("velra01.ndx?v=" + newIndex));
  }, 20);
  await again.setOfflineMode(true);
  await again.goto(origin + "/again/index.html");
  await until("offline the new edition did not come", () => again.evaluate(() => document.title === "welcome to the second edition"), 20);
  await until("offline the new edition did not reach the menu", async () => (await highlightRow(again)) === 9, 40);
  await again.setOfflineMode(false);
  ok("published again over its own page: the next visit shows the new pack, its worker keeps only the new files, offline too");
  await again.close();

  // ---- Size: the page's own files, the pack and its text apart ----
  const own = [...["index.html", "sw.js", "velra.js", "velra.wasm"].map(name => path.join(webFiles, name)),
               path.join(pageDir, "icon.png")];
  const ownBytes = own.reduce((n, file) => n + fs.statSync(file).size, 0);
  const ownGzip = own.reduce((n, file) => n + zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length, 0);
  if (ownBytes >= 300 * 1024 || ownGzip >= 100 * 1024) fail(`the page's own files are ${ownBytes} bytes, ${ownGzip} gzipped`);
  const published = fs.statSync(path.join(pageDir, "index.html")).size;
  ok(`the page's own files: ${ownBytes} bytes, ${ownGzip} gzipped (under 300 KB and 100 KB); the published ` +
     `index.html with the pack's text is ${published} bytes, ` +
     `${zlib.gzipSync(fs.readFileSync(path.join(pageDir, "index.html")), { level: 9 }).length} gzipped`);
} finally {
  clearTimeout(timer);
  await browser.close();
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
