// SPDX-License-Identifier: GPL-2.0-or-later
// What the page tests share: reading the PNG pictures velra_snapshot and the browser write, a
// static server of page folders on 127.0.0.1, and Debian's chromium.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".png": "image/png" };

// Serves `folders[""]` at / and `folders[name]` at /name/, as a static server would, and tells
// `served` of each file sent. Resolves to the origin.
export async function serveFolders(folders, served = () => {}) {
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, "http://x").pathname).replace(/^\/+/, "");
    let folder = folders[""];
    const slash = name.indexOf("/");
    if (slash > 0 && folders[name.slice(0, slash)]) {
      folder = folders[name.slice(0, slash)];
      name = name.slice(slash + 1);
    }
    if (name === "") name = "index.html";
    const file = path.join(folder, path.basename(name));
    if (name.includes("/") || !fs.existsSync(file)) { response.writeHead(404); response.end(); return; }
    const bytes = fs.readFileSync(file);
    served({ name, bytes: bytes.length });
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    response.end(bytes);
  });
  await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
  return { origin: "http://127.0.0.1:" + server.address().port, close: () => server.close() };
}

export function launchChromium() {
  return puppeteer.launch({
    executablePath: process.env.VELRA_CHROMIUM || "/usr/bin/chromium",
    headless: "new",
    args: ["--no-sandbox", "--disable-gpu"],
  });
}

// PNG as velra_snapshot writes it (8-bit RGB or RGBA, not interlaced) to RGBA bytes.
export function decodePng(bytes) {
  let offset = 8, width = 0, height = 0, type = 0;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset), kind = bytes.toString("latin1", offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4); type = body[9];
      if (body[8] !== 8 || (type !== 2 && type !== 6) || body[12] !== 0) throw new Error("unexpected PNG form");
    } else if (kind === "IDAT") data.push(body);
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const channels = type === 6 ? 4 : 3, stride = width * channels;
  const rows = Buffer.alloc(stride * height), rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? rows[y * stride + x - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      rows[y * stride + x] = (line[x] + predictor) & 255;
    }
  }
  for (let i = 0; i < width * height; i++) {
    for (let k = 0; k < 3; k++) rgba[i * 4 + k] = rows[i * channels + k];
    rgba[i * 4 + 3] = channels === 4 ? rows[i * channels + 3] : 255;
  }
  return { width, height, rgba };
}


export const fail = message => { console.error("FAIL: " + message); process.exit(1); };
export const ok = message => console.log("ok   " + message);

// Polls `test` until it gives something true, or fails with `what` after `seconds`.
export async function until(what, test, seconds = 15) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const result = await test();
    if (result) return result;
    if (Date.now() > deadline) fail(what);
    await new Promise(resolve => setTimeout(resolve, 50));
  }
}

// The program's own picture (720x400, or 640x400) as "WxH:sha256", read inside the page: only
// the digest crosses to the test.
export function pictureDigest(page) {
  return page.evaluate(async () => {
    const c = document.getElementById("picture");
    const data = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    const hash = new Uint8Array(await crypto.subtle.digest("SHA-256", data));
    return c.width + "x" + c.height + ":" + Array.from(hash, x => x.toString(16).padStart(2, "0")).join("");
  });
}
