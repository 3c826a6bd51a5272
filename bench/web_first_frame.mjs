// SPDX-License-Identifier: GPL-2.0-or-later
// The first frame and the first wait for a key of the published page, median of RUNS, each in
// a fresh browser context; the blank page's load in the same run is the baseline.
//   node web_first_frame.mjs PAGE_DIR RUNS
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import puppeteer from "puppeteer-core";

const [pageDir, runsText] = process.argv.slice(2);
const runs = Number(runsText);
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };
const server = http.createServer((request, response) => {
  const name = new URL(request.url, "http://x").pathname.replace(/^\/+/, "") || "index.html";
  if (name === "blank.html") {
    response.writeHead(200, { "Content-Type": "text/html" });
    response.end("<!doctype html><title>blank</title><canvas width=720 height=400></canvas>");
    return;
  }
  const file = path.join(pageDir, path.basename(name));
  if (!fs.existsSync(file)) { response.writeHead(404); response.end(); return; }
  response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
  response.end(fs.readFileSync(file));
});
await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
const origin = "http://127.0.0.1:" + server.address().port;
const browser = await puppeteer.launch({ executablePath: process.env.VELRA_CHROMIUM, headless: "new",
                                         args: ["--no-sandbox", "--disable-gpu"] });
const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const settle = async (page, field) => {
  for (;;) {
    const value = await page.evaluate(field => velraPage[field], field);
    if (value !== null) return value;
    await new Promise(resolve => setTimeout(resolve, 20));
  }
};
const figures = { blank: [], first: [], firstWait: [], cachedFirst: [], cachedWait: [], linkWait: [] };
try {
  for (let i = 0; i < runs; i++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(origin + "/blank.html");
    figures.blank.push(await page.evaluate(() => performance.getEntriesByType("navigation")[0].loadEventEnd));
    await page.goto(origin + "/index.html");
    figures.first.push(await settle(page, "firstFrameMs"));
    figures.firstWait.push(await settle(page, "firstWaitMs"));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    figures.cachedFirst.push(await settle(page, "firstFrameMs"));
    figures.cachedWait.push(await settle(page, "firstWaitMs"));
    await page.goto(origin + "/blank.html");
    await page.goto(origin + "/index.html#story");
    figures.linkWait.push(await settle(page, "firstWaitMs"));
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
const base = median(figures.blank);
const line = (what, values) =>
  console.log(`${what.padEnd(52)} ${median(values).toFixed(0).padStart(6)} ms  (${(median(values) / base).toFixed(1)}x the blank page)`);
console.log(`median of ${runs} runs; the blank page loads in ${base.toFixed(0)} ms`);
line("first visit: first frame", figures.first);
line("first visit: the menu waits for a key (after the intro)", figures.firstWait);
line("again, from the service worker: first frame", figures.cachedFirst);
line("again, from the service worker: the menu", figures.cachedWait);
line("index.html#story: the article waits for a key", figures.linkWait);
