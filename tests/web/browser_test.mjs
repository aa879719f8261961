// Plays the web build in headless Chromium: the first scene renders, a tap and a click on the
// sandbox's spark button count presses, the count survives a reload (IndexedDB), the game
// starts again offline from the service worker's cache, and the page logs no error. Prints the
// download size, start-up time and frame rates it measured.
//
// usage: node browser_test.mjs SITE_DIR [SCREENSHOT_DIR]
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

import puppeteer from "puppeteer-core";

const site = path.resolve(process.argv[2] || "build/web/site");
const shots = path.resolve(process.argv[3] || path.join(site, "..", "browser-test"));
fs.mkdirSync(shots, { recursive: true });

const failures = [];
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures.push(what);
}

// --- a static server on 127.0.0.1 ----------------------------------------------------------
const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".webmanifest": "application/manifest+json", ".png": "image/png",
};
const server = http.createServer((req, res) => {
  const url = new URL(req.url, "http://127.0.0.1");
  let file = path.normalize(path.join(site, decodeURIComponent(url.pathname)));
  if (!file.startsWith(site)) { res.writeHead(403).end(); return; }
  if (url.pathname.endsWith("/")) file = path.join(file, "index.html");
  fs.readFile(file, (err, data) => {
    if (err) { res.writeHead(404).end(); return; }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream",
                         "Cache-Control": "no-cache" });
    res.end(data);
  });
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const origin = `http://127.0.0.1:${server.address().port}/`;

// --- the download, as a static host would send it gzipped ----------------------------------
const swText = fs.readFileSync(path.join(site, "sw.js"), "utf8");
const bundle = JSON.parse(swText.match(/const FILES = (\[.*\]);/)[1]).filter((f) => f !== "./");
let raw = 0, gz = 0;
for (const f of bundle.concat(["sw.js"])) {
  const data = fs.readFileSync(path.join(site, f));
  raw += data.length;
  gz += zlib.gzipSync(data, { level: 9 }).length;
}
const mb = (n) => (n / 1e6).toFixed(2) + " MB";
console.log(`download: ${bundle.length + 1} files, ${mb(raw)} (${mb(gz)} gzipped)`);
check(gz <= 8e6, "the first load is at most 8 MB gzipped");

// --- the browser ---------------------------------------------------------------------------
function findChromium() {
  if (process.env.BF_CHROMIUM) return process.env.BF_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try { return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim(); } catch { /* next */ }
  }
  throw new Error("no chromium on PATH (set BF_CHROMIUM)");
}
const args = ["--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update",
              "--disable-sync", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
if (process.getuid?.() === 0) args.push("--no-sandbox");  // Chromium refuses to start as root otherwise
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "bowfront-chromium-"));
const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, userDataDir: profile });

const errors = [];
const lines = [];
const page = await browser.newPage();
page.on("console", (m) => {
  lines.push(m.text());
  if (m.type() === "error") errors.push("console: " + m.text());
});
page.on("pageerror", (e) => errors.push("page: " + e.message));
page.on("requestfailed", (r) => errors.push("request failed: " + r.url() + " " + (r.failure()?.errorText || "")));
page.on("response", (r) => { if (r.status() >= 400) errors.push(`HTTP ${r.status()}: ${r.url()}`); });

const stats = () => page.evaluate(() => ({ ...Module.bfStats, now: performance.now(), saves: Module.bfSaves || 0 }));
async function waitFrames(n, timeout = 60000) {
  await page.waitForFunction((k) => window.Module && Module.bfStats && Module.bfStats.frames >= k, { timeout }, n);
}
async function waitLine(text, timeout = 15000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if (lines.some((l) => l.includes(text))) return true;
    await new Promise((r) => setTimeout(r, 100));
  }
  return false;
}
async function start(width, height, mobile) {
  await page.setViewport({ width, height, isMobile: mobile, hasTouch: mobile, deviceScaleFactor: 1 });
}
// The spark button: 220x90 at 30 px from the bottom-right corner of a 1280x720 reference
// screen, scaled by the geometric mean of the width and height ratios.
function sparkButton(width, height) {
  const k = Math.sqrt((width / 1280) * (height / 720));
  return { x: width - (30 + 110) * k, y: height - (30 + 45) * k };
}
async function measure(label, seconds) {
  const a = await stats();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const b = await stats();
  const frames = b.frames - a.frames;
  const fps = (frames * 1000) / (b.now - a.now);
  const cpu = frames > 0 ? (b.cpuMs - a.cpuMs) / frames : NaN;
  console.log(`${label}: ${fps.toFixed(1)} fps, game ${cpu.toFixed(2)} ms of CPU a frame`);
  return { fps, cpu };
}

// A screenshot with a real picture in it: many colours, none covering nearly all of it.
function pictureVariety(png) {
  const { width, height, pixels } = decodePng(png);
  const counts = new Map();
  for (let i = 0; i < width * height; i++) {
    const key = ((pixels[i * 4] >> 3) << 10) | ((pixels[i * 4 + 1] >> 3) << 5) | (pixels[i * 4 + 2] >> 3);
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const top = Math.max(...counts.values()) / (width * height);
  return { colours: counts.size, top };
}

try {
  await start(915, 412, true);
  const t0 = Date.now();
  await page.goto(origin + "?scene=Sandbox", { waitUntil: "load" });
  await waitFrames(1, 90000);
  const first = await stats();
  console.log(`start-up: first frame ${(first.firstFrameMs / 1000).toFixed(2)} s after navigation ` +
              `(${((Date.now() - t0) / 1000).toFixed(2)} s by the test's clock)`);
  await waitFrames(first.frames + 150);  // the sandbox's curtain has opened

  const shot = await page.screenshot({ path: path.join(shots, "phone_915x412.png") });
  const v = pictureVariety(shot);
  check(v.colours > 200 && v.top < 0.6, `the first scene renders (${v.colours} colours, largest ${(v.top * 100).toFixed(0)}%)`);

  const button = sparkButton(915, 412);
  await page.touchscreen.tap(button.x, button.y);
  check(await waitLine("pressed 1 times"), "a tap on the spark button counts a press");
  await page.mouse.click(button.x, button.y);
  check(await waitLine("pressed 2 times"), "a click on the spark button counts another");
  await page.waitForFunction(() => (Module.bfSaves || 0) >= 2, { timeout: 10000 }).catch(() => {});
  await waitFrames((await stats()).frames + 5);
  await page.screenshot({ path: path.join(shots, "after_presses.png") });
  const phone = await measure("915x412", 6);

  // The count was saved to IndexedDB: after a reload the next press is the third.
  await page.reload({ waitUntil: "load" });
  await waitFrames(60, 90000);
  await page.touchscreen.tap(button.x, button.y);
  check(await waitLine("pressed 3 times"), "the press count saved before a reload reads back after it");

  await start(800, 600, true);  // the same page resized (a change of isMobile would reload it)
  await waitFrames((await stats()).frames + 30);
  const desk = await measure("800x600", 6);
  await page.screenshot({ path: path.join(shots, "desktop_800x600.png") });
  const b2 = sparkButton(800, 600);
  await page.mouse.click(b2.x, b2.y);
  check(await waitLine("pressed 4 times"), "after a resize the button is still where it is drawn");

  // Offline: the service worker serves the whole bundle from its cache.
  const cached = await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    const keys = await caches.keys();
    const c = keys.find((k) => k.startsWith("bowfront-"));
    return c ? (await (await caches.open(c)).keys()).length : 0;
  });
  check(cached >= bundle.length, `the service worker cached the bundle (${cached} files)`);
  const before = errors.length;
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: "load" });
  await waitFrames(5, 90000).then(() => check(true, "the game starts offline"),
                                  () => check(false, "the game starts offline"));
  await page.setOfflineMode(false);
  errors.splice(before).forEach((e) => { if (!e.startsWith("request failed")) errors.push(e); });

  check(errors.length === 0, "the page logs no error" + (errors.length ? ":\n  " + errors.join("\n  ") : ""));
  console.log(JSON.stringify({ downloadGzipBytes: gz, downloadBytes: raw, firstFrameSeconds: first.firstFrameMs / 1000,
                               fps915x412: phone.fps, cpuMs915x412: phone.cpu, fps800x600: desk.fps, cpuMs800x600: desk.cpu }));
} catch (e) {
  check(false, "the browser test ran through: " + e.message);
  if (errors.length) console.log("errors so far:\n  " + errors.join("\n  "));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(failures.length ? `browser test: ${failures.length} failed` : "browser test: all passed");
process.exit(failures.length ? 1 : 0);

// --- a small PNG reader (8-bit RGB or RGBA, as Chromium writes them) --------------------------
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, colorType = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString("ascii", pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === "IHDR") {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4); colorType = data[9];
      if (data[8] !== 8 || (colorType !== 2 && colorType !== 6)) throw new Error("unexpected PNG format");
    } else if (type === "IDAT") idat.push(data);
    pos += 12 + len;
  }
  const bpp = colorType === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * bpp;
  const out = Buffer.alloc(width * height * 4);
  const prev = Buffer.alloc(stride), line = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= bpp ? line[x - bpp] : 0, b = prev[x], c = x >= bpp ? prev[x - bpp] : 0;
      let v = src[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = v & 255;
    }
    for (let x = 0; x < width; x++) {
      out[(y * width + x) * 4] = line[x * bpp];
      out[(y * width + x) * 4 + 1] = line[x * bpp + 1];
      out[(y * width + x) * 4 + 2] = line[x * bpp + 2];
      out[(y * width + x) * 4 + 3] = bpp === 4 ? line[x * bpp + 3] : 255;
    }
    line.copy(prev);
  }
  return { width, height, pixels: out };
}
