#!/usr/bin/env node
// Opens the web page in headless Chromium from a loopback server. The first
// visit goes over an emulated 9 Mbit/s, 60 ms phone link and is weighed; the
// page must be installable (manifest, service worker, icons). Then it replays
// the typical visit with synthetic taps (home, the fathah letter board, its
// sixth item, the browser's back, the Escape key) with the network off,
// compares each screen with the native headless build's screen of the same
// moment, and checks that the music and the item's sound are mixed on the
// sound device (the item's to its end), that a still board hands nothing to
// the canvas, that a hidden tab runs no frames and is silent, that the browser's back on home
// asks the quit question and its yes leads back to the cover, that a reload
// and a fresh launch with the network off draw home, that a DPR 3 phone's
// screen is as sharp as the desktop's at that size, that upright the page
// shows the rotate hint, that the canvas keeps out of the safe-area insets,
// that the keys the app moves and presses with reach it while the page
// neither scrolls nor loses its focus, that the progress page's stars stay in
// the browser's local storage across loads (an unreadable record gives an
// empty page and one debug line), and that a download cut halfway says so
// and goes on when the network is back. Prints the page's figures; writes the screens and figures.json to
// --out. Exit 0 passed, 1 failed, 77 skipped (no Chromium).
//
//   node browser_test.mjs --page BUILD_WEB/site --native BUILD/hijaiyah --out DIR
import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, join, resolve } from "node:path";
import { get as httpGet } from "node:http";
import { inflateSync } from "node:zlib";
import { serveFolder } from "../../scripts/serve-web.mjs";

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, a, i, all) => (a.startsWith("--") ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []),
);
const page = resolve(args.page || "build-web");
const native = resolve(args.native || "build/hijaiyah");
const out = resolve(args.out || join(page, "browser-test"));
const W = 800, H = 480;
// A screen matches when at most 1.5 % of its pixels differ by more than 24
// in a channel and the mean difference stays under 1.5 (of 255). The web
// build's SDL2_ttf lays text out without HarfBuzz, so Latin labels lose
// their kerning: glyph edges of the labels move by a pixel (home: 0.9 % of
// the pixels), while pictures and layout agree exactly.
const kPixelDelta = 24, kMaxDifferingShare = 0.015, kMaxMeanDelta = 1.5;

let failures = 0, passes = 0;
function check(ok, what) {
  if (ok) passes++;
  else failures++;
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
}

function findOnPath(names) {
  for (const dir of (process.env.PATH || "").split(delimiter))
    for (const n of names) if (dir && existsSync(join(dir, n))) return join(dir, n);
  return null;
}

// --- PNG ------------------------------------------------------------------
// 8-bit RGB or RGBA, not interlaced: what both Chromium and the native build write.
function decodePng(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error("not a PNG");
  let pos = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), kind = buf.toString("latin1", pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error("unsupported PNG depth or interlace");
      type = body[9];
    } else if (kind === "IDAT") idat.push(body);
    else if (kind === "IEND") break;
    pos += 12 + len;
  }
  const bpp = type === 6 ? 4 : type === 2 ? 3 : 0;
  if (!bpp) throw new Error(`unsupported PNG colour type ${type}`);
  const raw = inflateSync(Buffer.concat(idat)), stride = width * bpp;
  const px = Buffer.alloc(width * height * 4), prev = Buffer.alloc(stride), row = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? row[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      let v = line[i];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = v & 255;
    }
    for (let x = 0; x < width; x++) {
      px[(y * width + x) * 4] = row[x * bpp];
      px[(y * width + x) * 4 + 1] = row[x * bpp + 1];
      px[(y * width + x) * 4 + 2] = row[x * bpp + 2];
      px[(y * width + x) * 4 + 3] = bpp === 4 ? row[x * bpp + 3] : 255;
    }
    row.copy(prev);
  }
  return { width, height, px };
}

function compare(a, b) {
  if (a.width !== b.width || a.height !== b.height) return { sameSize: false };
  let differing = 0, sum = 0;
  for (let i = 0; i < a.px.length; i += 4) {
    let worst = 0;
    for (let c = 0; c < 3; c++) {
      const d = Math.abs(a.px[i + c] - b.px[i + c]);
      sum += d;
      if (d > worst) worst = d;
    }
    if (worst > kPixelDelta) differing++;
  }
  const n = a.width * a.height;
  return { sameSize: true, differingShare: differing / n, meanDelta: sum / (n * 3) };
}

// --- Chromium through its DevTools protocol, over a pipe -----------------
class Browser {
  constructor(exe, profile) {
    const flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`, "--remote-debugging-pipe",
      "--hide-scrollbars", "--mute-audio", `--window-size=${W},${H}`, "about:blank"];
    if (process.getuid && process.getuid() === 0) flags.unshift("--no-sandbox");
    this.child = spawn(exe, flags, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
    this.stderr = "";
    this.child.stderr.on("data", (d) => { this.stderr = (this.stderr + d).slice(-4000); });
    this.next = 1;
    this.pending = new Map();
    this.listeners = [];
    let buffered = Buffer.alloc(0);
    this.child.stdio[4].on("data", (chunk) => {
      buffered = Buffer.concat([buffered, chunk]);
      let end;
      while ((end = buffered.indexOf(0)) >= 0) {
        const msg = JSON.parse(buffered.subarray(0, end).toString("utf8"));
        buffered = buffered.subarray(end + 1);
        if (msg.id && this.pending.has(msg.id)) {
          const { done, fail, method } = this.pending.get(msg.id);
          this.pending.delete(msg.id);
          if (msg.error) fail(new Error(`${method}: ${msg.error.message}`));
          else done(msg.result);
        } else if (msg.method) for (const l of this.listeners) l(msg);
      }
    });
    this.exited = new Promise((done) => this.child.once("exit", done));
  }
  send(method, params = {}, sessionId) {
    const id = this.next++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    this.child.stdio[3].write(JSON.stringify(msg) + "\0");
    return new Promise((done, fail) => this.pending.set(id, { done, fail, method }));
  }
  on(listener) { this.listeners.push(listener); }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// One request from here, not through the browser: status and headers.
const ask = (url, headers = {}) => new Promise((done, fail) => {
  httpGet(url, { headers }, (res) => { res.resume(); res.on("end", () => done({ status: res.statusCode, headers: res.headers })); }).on("error", fail);
});

async function main() {
  const exe = findOnPath(["chromium", "chromium-browser"]);
  if (!exe) {
    console.log("skipped: no chromium on PATH");
    return 77;
  }
  for (const f of ["hijaiyah.html", "sw.js", "hijaiyah.webmanifest"])
    if (!existsSync(join(page, f))) throw new Error(`${join(page, f)} is missing: build the web page first`);
  if (!existsSync(native)) throw new Error(`${native} is missing: build the native tree first`);
  mkdirSync(out, { recursive: true });

  // The desktop's screens of the same visit, drawn headless at 800 x 480.
  const replay = join(out, "visit.replay");
  writeFileSync(replay, "5 click LearnTile\n15 click Category1\n25 guiclick 5\n35 key Escape\n45 key Escape\n");
  const desktopShot = (name, frames, extra = [], size = `${W}x${H}`) => {
    const r = spawnSync(native, ["--headless", "--size", size, ...extra, "--frames", String(frames),
      "--screenshot", join(out, `desktop-${name}.png`)], { encoding: "utf8" });
    if (r.status !== 0) throw new Error(`native ${name}: exit ${r.status}: ${r.stderr}`);
  };
  // Home is drawn later, at the moment the browser's was taken: its clouds
  // and balloons move, and the same seed puts them in the same places then.
  for (const [name, frames] of Object.entries({ board: 25, item: 35, back: 45 })) desktopShot(name, frames, ["--replay", replay]);

  const serving = {};
  const { server, port, requests } = await serveFolder(page, 0, "127.0.0.1", serving);
  const origin = `http://127.0.0.1:${port}`;
  const profile = mkdtempSync(join(tmpdir(), "hj-chromium-"));
  const browser = new Browser(exe, profile);
  const figures = {};
  const problems = [];
  try {
    // A tab of the page, with the helpers the checks use.
    async function openTab(metrics = { width: W, height: H, deviceScaleFactor: 1, mobile: false }, browserContextId) {
      const { targetId } = await browser.send("Target.createTarget", { url: "about:blank", ...(browserContextId ? { browserContextId } : {}) });
      const { sessionId } = await browser.send("Target.attachToTarget", { targetId, flatten: true });
      const tab = { targetId, sessionId, asked: [], posted: [] };
      tab.cdp = (m, p) => browser.send(m, p, sessionId);
      browser.on((msg) => {
        if (msg.sessionId !== sessionId) return;
        if (msg.method === "Network.requestWillBeSent") {
          tab.asked.push(msg.params.request.url);
          if (msg.params.request.method !== "GET") tab.posted.push(`${msg.params.request.method} ${msg.params.request.url}`);
        }
        if (msg.method === "Runtime.exceptionThrown") problems.push(msg.params.exceptionDetails.exception?.description || msg.params.exceptionDetails.text);
      });
      await tab.cdp("Page.enable");
      await tab.cdp("Runtime.enable");
      await tab.cdp("Network.enable");
      await tab.cdp("Emulation.setDeviceMetricsOverride", metrics);
      await tab.cdp("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 1 });
      await tab.cdp("Page.addScriptToEvaluateOnNewDocument", { source: `
        window.__hj = { scenes: [], started: false, quit: 0, puts: 0 };
        addEventListener("hijaiyah-scene", (e) => {
          __hj.scenes.push({ name: e.detail, at: performance.now() });
          if (__hj.scenes.length === 1) __hj.checkedBeforeShown = JSON.parse(UTF8ToString(Module._hj_web_status())).scenesChecked;
        });
        addEventListener("hijaiyah-started", () => { __hj.started = true; });
        addEventListener("hijaiyah-quit", () => { __hj.quit++; });
        const put = CanvasRenderingContext2D.prototype.putImageData;
        CanvasRenderingContext2D.prototype.putImageData = function (...a) { __hj.puts++; return put.apply(this, a); };` });
      tab.evaluate = async (expression) => {
        const r = await tab.cdp("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
        if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
        return r.result.value;
      };
      tab.frames = (n) => tab.evaluate(`new Promise((done) => { let k = ${n}; const f = () => (--k <= 0 ? done(true) : requestAnimationFrame(f)); requestAnimationFrame(f); })`);
      tab.scene = () => tab.evaluate("__hj.scenes.length ? __hj.scenes[__hj.scenes.length - 1].name : ''");
      tab.waitFor = async (expression, ms = 10000) => {
        const until = Date.now() + ms;
        while (Date.now() < until) {
          // While a page is still on its way its elements may not be there yet.
          if (await tab.evaluate(expression).catch(() => false)) return true;
          await sleep(25);
        }
        return false;
      };
      tab.waitScene = (name, ms = 10000) => tab.waitFor(`(__hj.scenes.length ? __hj.scenes[__hj.scenes.length - 1].name : '') === ${JSON.stringify(name)}`, ms);
      tab.dump = async () => JSON.parse(await tab.evaluate("UTF8ToString(Module._hj_web_dump())"));
      tab.status = async () => JSON.parse(await tab.evaluate("UTF8ToString(Module._hj_web_status())"));
      tab.offline = (offline) => tab.cdp("Network.emulateNetworkConditions", { offline, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
      tab.tap = async (x, y) => {
        await tab.cdp("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
        await tab.frames(2);
        await tab.cdp("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
        await tab.frames(2);
      };
      // A child's tap: the finger slides on the glass before it lifts.
      tab.slidingTap = async (x, y, dx) => {
        await tab.cdp("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
        for (let i = 1; i <= 6; i++) {
          await tab.frames(1);
          await tab.cdp("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x: x + (dx * i) / 6, y, id: 1 }] });
        }
        await tab.frames(1);
        await tab.cdp("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
        await tab.frames(2);
      };
      tab.tapObject = async (name) => {
        const o = (await tab.dump()).objects.find((x) => x.name === name);
        if (!o || !o.rect) throw new Error(`no object ${name} on the screen`);
        await tab.tap(...centre(o.rect));
      };
      const keyCodes = { Escape: 27, Tab: 9, Enter: 13, Space: 32, PageDown: 34, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40 };
      tab.key = async (key, code) => {
        const windowsVirtualKeyCode = keyCodes[code] || 0;
        // Space and Enter type a character too, as a real keyboard's do (Space's scrolling comes with it).
        const text = code === "Space" ? " " : code === "Enter" ? "\r" : undefined;
        await tab.cdp("Input.dispatchKeyEvent", text ? { type: "keyDown", key, code, windowsVirtualKeyCode, text, unmodifiedText: text }
          : { type: "rawKeyDown", key, code, windowsVirtualKeyCode });
        await tab.frames(2);
        await tab.cdp("Input.dispatchKeyEvent", { type: "keyUp", key, code, windowsVirtualKeyCode });
      };
      tab.shot = async () => Buffer.from((await tab.cdp("Page.captureScreenshot", { format: "png" })).data, "base64");
      tab.close = () => browser.send("Target.closeTarget", { targetId });
      return tab;
    }
    const centre = (r) => [r[0] + r[2] / 2, r[1] + r[3] / 2];
    const fieldsOf = (d, object, type) => ((d.objects.find((o) => o.name === object) || { components: [] }).components
      .find((c) => c.type === type) || {}).fields || {};
    async function screen(tab, name, drawDesktop) {
      await tab.frames(6);
      const shot = await tab.shot();
      writeFileSync(join(out, `browser-${name}.png`), shot);
      if (drawDesktop) await drawDesktop();
      const c = compare(decodePng(shot), decodePng(readFileSync(join(out, `desktop-${name}.png`))));
      figures[`screen_${name}`] = c;
      check(c.sameSize && c.differingShare <= kMaxDifferingShare && c.meanDelta <= kMaxMeanDelta,
        `${name}: the browser's screen matches the desktop's (${c.sameSize ? `${(c.differingShare * 100).toFixed(3)} % of pixels differ, mean ${c.meanDelta.toFixed(3)}` : "sizes differ"})`);
    }
    const sent = (from = 0) => requests.slice(from).reduce((n, r) => n + r.bytes, 0);

    // --- the first visit, over a phone's link --------------------------------
    const tab = await openTab();
    await tab.cdp("Network.emulateNetworkConditions", { offline: false, latency: 60, downloadThroughput: 9e6 / 8, uploadThroughput: 2e6 / 8 });
    await tab.cdp("Page.navigate", { url: `${origin}/hijaiyah.html` });
    check(await tab.waitScene("HomeScene", 90000), "home is drawn");
    // The other scene files are read after the browser has shown home (the
    // cover's "Ketuk untuk mulai"), not in the same frame: that holds it back.
    const checkedBeforeShown = await tab.evaluate("__hj.checkedBeforeShown");
    check(checkedBeforeShown === false && await tab.waitFor("JSON.parse(UTF8ToString(Module._hj_web_status())).scenesChecked", 5000),
      `the other scenes are read in the frame after home's first (read before it was shown: ${checkedBeforeShown})`);
    figures.loadToHomeMs = await tab.evaluate("__hj.scenes[0].at");
    figures.loadedEventMs = await tab.evaluate("performance.getEntriesByType('navigation')[0].loadEventEnd");
    check(await tab.waitFor("!!navigator.serviceWorker.controller", 60000), "a service worker takes the page over");
    check(await tab.waitFor("typeof window.hijaiyahPersisted === 'boolean'", 10000), "persistent storage is asked for");
    figures.persisted = await tab.evaluate("window.hijaiyahPersisted");
    await sleep(500);
    figures.firstVisit = { bytes: sent(), requests: requests.map((r) => ({ ...r })) };
    check(figures.firstVisit.bytes <= 8e6, `the first visit transfers at most 8 MB (${(figures.firstVisit.bytes / 1e6).toFixed(2)} MB)`);
    const answered = (pattern) => requests.filter((r) => pattern.test(r.path));
    check([/\.wasm$/, /\.js$/].every((p) => answered(p).some((r) => r.encoding)), "the server compresses the wasm and the script");
    check(answered(/\.data(\.gz)?$/).filter((r) => r.status === 200).length === 1, "the store's data is downloaded once");
    await tab.cdp("Network.emulateNetworkConditions", { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    // Validators: a file asked for again with its tag is not sent again; the
    // hashed files are kept for good, the page is checked each time.
    const wasmPath = answered(/\.wasm$/)[0].path;
    const first = await ask(origin + wasmPath, { "Accept-Encoding": "br" });
    const again = await ask(origin + wasmPath, { "Accept-Encoding": "br", "If-None-Match": first.headers.etag });
    const pageAnswer = await ask(origin + "/hijaiyah.html");
    check(first.status === 200 && first.headers["content-encoding"] === "br" && /immutable/.test(first.headers["cache-control"]) &&
      again.status === 304 && !!first.headers["last-modified"] && pageAnswer.headers["cache-control"] === "no-cache" && !!pageAnswer.headers.etag,
      `validators and caching (${first.headers["cache-control"]}; again ${again.status}; the page ${pageAnswer.headers["cache-control"]})`);

    // Installable: the manifest as the browser reads it, and its own verdict.
    const manifest = await tab.cdp("Page.getAppManifest");
    const parsed = JSON.parse(manifest.data || "{}");
    check(manifest.errors.length === 0 && parsed.name === "Belajar Hijaiyah" && manifest.url.endsWith("/hijaiyah.webmanifest"),
      `the manifest is found and read (${manifest.errors.map((e) => e.message).join("; ") || parsed.name})`);
    const sizes = (parsed.icons || []).map((i) => `${i.sizes} ${i.purpose || "any"}`);
    check(["192x192 any", "512x512 any", "512x512 maskable"].every((s) => sizes.includes(s)), `icons at 192, 512 and maskable (${sizes.join(", ")})`);
    try {
      const { installabilityErrors } = await tab.cdp("Page.getInstallabilityErrors");
      check(installabilityErrors.length === 0, `the browser finds the page installable${installabilityErrors.length ? ": " + installabilityErrors.map((e) => e.errorId).join(", ") : ""}`);
    } catch (e) {
      console.log(`note: no installability check in this Chromium (${e.message})`);
    }
    check((await tab.evaluate("fetch('hijaiyah.webmanifest').then((r) => r.headers.get('content-type'))")).startsWith("application/manifest+json"),
      "the manifest is served as application/manifest+json");

    check(await tab.evaluate("!document.getElementById('cover').classList.contains('gone')"), "a cover asks for the first tap");
    await tab.frames(2);
    writeFileSync(join(out, "browser-cover.png"), await tab.shot());

    // --- the visit, with the network off ---------------------------------------
    await tab.offline(true);
    const requestsBefore = tab.asked.length;
    await tab.tap(W / 2, H / 2);
    check(await tab.evaluate("__hj.started && document.getElementById('cover').classList.contains('gone')"), "the first tap lifts the cover");
    figures.audio = await tab.evaluate("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'");
    check(figures.audio === "running", `sound is unlocked by the tap (audio context ${figures.audio})`);
    check((await tab.evaluate("navigator.onLine")) === false, "the page sees the network off");
    check((await tab.scene()) === "HomeScene", "the cover's tap does not reach the app");
    await tab.frames(Math.max(0, 250 - (await tab.status()).frames));
    figures.home = await tab.status();
    // The music, converted as it plays, is mixed into the device's buffers.
    check(figures.home.soundStreams === 1 && figures.home.audibleBuffers > 0,
      `the music sounds on home (${figures.home.soundStreams} stream, ${figures.home.audibleBuffers} of ${figures.home.soundBuffers} buffers carry sound)`);
    // The page's game time, read a frame or two after the capture, as desktop frames.
    await screen(tab, "home", async () => desktopShot("home", Math.round((await tab.dump()).time * 60)));

    await tab.tapObject("LearnTile");
    check(await tab.waitScene("LearnMenuScene"), "the letters tile opens the learning menu");
    await tab.tapObject("Category1");
    check(await tab.waitScene("MainScene"), "the fathah launcher opens the letter board");
    await tab.frames(250);
    figures.board = await tab.status();
    await screen(tab, "board");
    // A still board: nothing is handed to the canvas for a second.
    const putsBefore = await tab.evaluate("__hj.puts"), presentedBefore = (await tab.status()).presented;
    await sleep(1000);
    const stillFrames = (await tab.status()).frames - figures.board.frames;
    const puts = (await tab.evaluate("__hj.puts")) - putsBefore, presented = (await tab.status()).presented - presentedBefore;
    check(puts === 0 && presented === 0, `a still board hands nothing to the canvas for a second (${puts} uploads over ${stillFrames} frames)`);
    const d = await tab.dump();
    const pictures = (d.guiButtons || []).filter((b) => b.texture.startsWith("Pictures/aiu_green/"));
    check(pictures.length === 29, `the board shows the 29 fathah pictures (${pictures.length})`);
    await tab.tap(...centre(d.guiButtons[5].rect));
    check(await tab.waitScene("PlayScene"), "the sixth picture opens the item view");
    const item = await tab.dump();
    check(item.shared && item.shared.Index === 5 && item.shared.Category === 1, "the item view shows category 1, index 5");
    const voice = item.objects.find((o) => o.audio && o.audio.playing && /^sounds\//i.test(o.audio.clip || ""));
    check(!!voice, "the item's sound plays");
    // It plays until the mix has taken its last sample, and no longer.
    const voiceEnded = voice && await tab.waitFor(`!JSON.parse(UTF8ToString(Module._hj_web_dump())).objects
      .some((o) => o.name === ${JSON.stringify(voice.name)} && o.audio && o.audio.playing)`, 20000);
    check(!!voiceEnded, `the item's sound is mixed to its end (${voice ? voice.audio.clip : "none"})`);
    await screen(tab, "item");

    // A hidden tab: no frames, the sound suspended; both go on when it is back.
    const emulateHidden = (hidden) => tab.evaluate(`(() => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => ${hidden} });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "${hidden ? "hidden" : "visible"}" });
      document.dispatchEvent(new Event("visibilitychange")); return true; })()`);
    await emulateHidden(true);
    const hiddenAt = (await tab.status()).frames;
    // The sound device takes no buffers once the suspension has settled.
    await tab.waitFor("Module.SDL2.audioContext.state === 'suspended'", 5000);
    const buffersHidden = (await tab.status()).soundBuffers;
    await sleep(700);
    const whileHidden = await tab.status();
    const hiddenSound = await tab.evaluate("Module.SDL2.audioContext.state");
    check(whileHidden.hidden && whileHidden.frames === hiddenAt, `a hidden tab runs no frames (${whileHidden.frames - hiddenAt} ran)`);
    check(hiddenSound === "suspended" && whileHidden.soundBuffers === buffersHidden,
      `a hidden tab is silent (audio context ${hiddenSound}, ${whileHidden.soundBuffers - buffersHidden} buffers mixed)`);
    await emulateHidden(false);
    await tab.frames(5);
    const shown = await tab.status();
    const soundAgain = await tab.waitFor(`JSON.parse(UTF8ToString(Module._hj_web_status())).audibleBuffers > ${whileHidden.audibleBuffers}`, 5000);
    check(!shown.hidden && shown.frames > hiddenAt && (await tab.evaluate("Module.SDL2.audioContext.state")) === "running" && soundAgain,
      "shown again, frames and sound go on");
    // A browser that keeps the sound suspended on the way back until the page
    // is touched (Safari on a phone does) has it again at the next touch.
    await tab.evaluate("Module.SDL2.audioContext.suspend().then(() => true)");
    const keptSuspended = await tab.status();
    await tab.tap(W / 2, 24);
    const woken = await tab.waitFor(`Module.SDL2.audioContext.state === "running" &&
      JSON.parse(UTF8ToString(Module._hj_web_status())).soundBuffers > ${keptSuspended.soundBuffers}`, 5000);
    check(woken && (await tab.scene()) === "PlayScene",
      `sound left suspended on the way back comes again at the next touch (audio context ${await tab.evaluate("Module.SDL2.audioContext.state")})`);

    // The browser's back button is the Back key.
    const history = await tab.cdp("Page.getNavigationHistory");
    check(history.currentIndex > 0, "the page has a step for the back button");
    await tab.cdp("Page.navigateToHistoryEntry", { entryId: history.entries[history.currentIndex - 1].id });
    check(await tab.waitScene("MainScene"), "the browser's back leads from the item view to the letter board");
    check((await tab.evaluate("location.pathname")) === "/hijaiyah.html", "the back button stays on the page");
    await screen(tab, "back");
    await tab.key("Escape", "Escape");
    check(await tab.waitScene("LearnMenuScene"), "Escape on the letter board goes back to the remembered menu");
    await tab.key("Escape", "Escape");
    check(await tab.waitScene("HomeScene"), "Escape on the menu goes home");

    // On home, the back button asks the quit question; its yes goes back to the cover.
    await tab.frames(10);
    const before = await tab.cdp("Page.getNavigationHistory");
    await tab.cdp("Page.navigateToHistoryEntry", { entryId: before.entries[Math.max(0, before.currentIndex - 1)].id });
    const questionOpen = () => tab.dump().then((x) => !!x.objects.find((o) => o.name === "QuitPanel" && o.active));
    let asked = false;
    for (let i = 0; i < 40 && !asked; i++) { await tab.frames(2); asked = await questionOpen(); }
    check(asked && (await tab.evaluate("location.pathname")) === "/hijaiyah.html", "the back button on home asks the quit question and stays on the page");
    const after = await tab.cdp("Page.getNavigationHistory");
    check(after.currentIndex > 0, "a step for the back button is there again");
    await tab.tapObject("QuitYes");
    check(await tab.waitFor("__hj.quit > 0 && !document.getElementById('cover').classList.contains('gone')"), "the quit question's yes shows the cover");
    check((await tab.evaluate("document.getElementById('message').textContent")) === "Ketuk untuk mulai" && (await tab.scene()) === "HomeScene",
      "behind it, home again, ready for a tap");
    // A tap that slides as far as a pan would (the browser cancels the
    // pointer then) still lifts the cover and wakes the sound.
    await tab.slidingTap(W / 2, H / 2, 24);
    const goneOn = (await tab.status()).frames;
    await tab.frames(5);
    const slidAudio = await tab.evaluate("Module.SDL2.audioContext.state");
    check((await tab.evaluate("document.getElementById('cover').classList.contains('gone')")) && (await tab.status()).frames > goneOn &&
      slidAudio === "running", `a tap that slides 24 px starts again, with sound (audio context ${slidAudio})`);


    // --- the keys the app moves and presses with: the app has them, the page keeps still --
    // The page is made taller than the window first, so that a key the page
    // did not keep would scroll it.
    await tab.evaluate(`(() => {
      const tall = document.createElement("div");
      tall.id = "hj-tall";
      tall.style.height = "4000px";
      document.body.appendChild(tall);
      document.documentElement.style.overflow = "auto";
      document.body.style.overflow = "visible";
      __hj.keys = [];
      addEventListener("keydown", (e) => __hj.keys.push({ key: e.key, kept: e.defaultPrevented }));
      return true; })()`);
    const canScroll = await tab.evaluate("(scrollTo(0, 200), scrollY > 0)");
    await tab.evaluate("(scrollTo(0, 0), __hj.keys = [], true)");
    const ring = async () => (await tab.dump()).focus || {};
    const pressed = [];
    const press = async (key, code) => {
      await tab.key(key, code);
      await tab.frames(4);
      pressed.push({ key: code, focus: await ring(), scene: await tab.scene(), scrollY: await tab.evaluate("scrollY"),
        onCanvas: await tab.evaluate("document.activeElement === Module.canvas") });
    };
    await press("Tab", "Tab");
    await press("ArrowDown", "ArrowDown");
    await press("ArrowRight", "ArrowRight");
    await press("ArrowLeft", "ArrowLeft");
    await press("ArrowUp", "ArrowUp");
    await press("ArrowDown", "ArrowDown");
    await press(" ", "Space");
    const opened = pressed[pressed.length - 1].scene;
    await press("Enter", "Enter");
    const keys = await tab.evaluate("__hj.keys");
    figures.keys = pressed.map((p) => `${p.key}: ${p.focus.object || p.focus.kind || "-"} ${p.scene}`);
    check(canScroll, "the page made taller can scroll");
    check(pressed[0].focus.shown === true && !!pressed[1].focus.object && pressed[1].focus.object !== pressed[0].focus.object &&
      pressed[2].focus.object !== pressed[1].focus.object && pressed[3].focus.object === pressed[1].focus.object &&
      pressed[4].focus.object === pressed[0].focus.object && pressed[5].focus.object === pressed[1].focus.object,
      `Tab shows the app's ring and the arrows move it (${figures.keys.slice(0, 6).join(", ")})`);
    check(opened !== "HomeScene" && pressed[pressed.length - 1].scene !== opened,
      `Space presses the focused tile (${opened}) and Enter the next screen's first button (${pressed[pressed.length - 1].scene})`);
    check(pressed.every((p) => p.scrollY === 0) && (await tab.evaluate("scrollY")) === 0, "none of these keys scrolls the page");
    check(pressed.every((p) => p.onCanvas), "the browser's focus stays on the canvas (Tab does not take it away)");
    check(keys.length === pressed.length && keys.every((k) => k.kept),
      `the page keeps each key from the browser (${keys.map((k) => `${k.key === " " ? "Space" : k.key}${k.kept ? "" : " NOT kept"}`).join(", ")})`);
    await tab.evaluate("(document.getElementById('hj-tall').remove(), document.documentElement.style.overflow = '', document.body.style.overflow = '', true)");

    // The canvas follows the window.
    await tab.cdp("Emulation.setDeviceMetricsOverride", { width: 1024, height: 576, deviceScaleFactor: 1, mobile: false });
    await tab.frames(10);
    const resized = await tab.status();
    const canvas = await tab.evaluate("[Module.canvas.width, Module.canvas.height]");
    check(resized.width === 1024 && resized.height === 576 && canvas[0] === 1024 && canvas[1] === 576,
      `the canvas follows the window (${resized.width}x${resized.height}, canvas ${canvas.join("x")})`);
    figures.jsHeapUsedBytes = (await tab.cdp("Runtime.getHeapUsage")).usedSize;
    figures.final = await tab.status();
    check(tab.asked.every((u) => u.startsWith("data:") || u.startsWith("blob:") || u.startsWith(origin + "/")),
      "the page asks only for its own files");
    const late = tab.asked.slice(requestsBefore).filter((u) => !/\/icon-[^/]*\.png$|\/hijaiyah\.webmanifest$/.test(u));
    check(late.length === 0, `once loaded, nothing but the icons is asked for${late.length ? ": " + late.join(", ") : ""}`);

    // --- with the network off: a reload, and a launch from the home screen --------
    await tab.cdp("Page.reload");
    check(await tab.waitScene("HomeScene", 30000), "a reload with the network off draws home");
    await tab.close();
    // From the home screen of a phone (915 x 412 CSS px at DPR 2.625, on its side).
    const launch = await openTab({ width: 915, height: 412, deviceScaleFactor: 2.625, mobile: true,
      screenOrientation: { type: "landscapePrimary", angle: 90 } });
    await launch.offline(true);
    await launch.cdp("Page.navigate", { url: `${origin}/${parsed.start_url || "hijaiyah.html"}` });
    check(await launch.waitScene("HomeScene", 30000), "a launch from the home screen with the network off draws home");
    const launched = await launch.status();
    figures.launch = { readyMs: await launch.evaluate("__hj.scenes[0].at"),
      firstFrameMs: launched.worstFrameMs, width: launched.width, height: launched.height };
    await launch.tap(457, 206);
    await launch.frames(60);
    figures.launch.heard = await launch.status();
    check((await launch.evaluate("Module.SDL2.audioContext.state")) === "running" && figures.launch.heard.audibleBuffers > 0,
      `on the phone the first tap starts the music (${figures.launch.heard.audibleBuffers} of ${figures.launch.heard.soundBuffers} buffers carry sound)`);
    await launch.close();

    // --- a DPR 3 phone, on its side: every device pixel, as sharp as the desktop --
    const phone = await openTab({ width: 844, height: 390, deviceScaleFactor: 3, mobile: true,
      screenOrientation: { type: "landscapePrimary", angle: 90 } });
    await phone.cdp("Page.navigate", { url: `${origin}/hijaiyah.html?scene=MainScene` });
    check(await phone.waitScene("MainScene", 30000), "the phone draws the letter board");
    await phone.tap(422, 195);
    await phone.frames(120);
    check((await phone.scene()) === "MainScene", "the tap that lifts the cover does not reach the board");
    const dense = await phone.status();
    figures.phone = dense;
    check(dense.width === 2532 && dense.height === 1170, `the phone's canvas has its device pixels (${dense.width}x${dense.height})`);
    const phoneShot = await phone.shot();
    writeFileSync(join(out, "browser-phone.png"), phoneShot);
    desktopShot("phone", 60, ["--scene", "MainScene"], `${dense.width}x${dense.height}`);
    const sharp = compare(decodePng(phoneShot), decodePng(readFileSync(join(out, "desktop-phone.png"))));
    figures.screen_phone = sharp;
    check(sharp.sameSize && sharp.differingShare <= kMaxDifferingShare && sharp.meanDelta <= kMaxMeanDelta,
      `the phone's screen is the desktop's at ${dense.width}x${dense.height} (${sharp.sameSize ? `${(sharp.differingShare * 100).toFixed(3)} % of pixels differ, mean ${sharp.meanDelta.toFixed(3)}` : "sizes differ"})`);

    // Safe areas: the canvas stays inside the insets.
    try {
      await phone.cdp("Emulation.setSafeAreaInsetsOverride", { insets: { top: 0, left: 48, right: 48, bottom: 21 } });
      await phone.frames(10);
      const rect = await phone.evaluate("(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; })()");
      check(rect[0] >= 48 && rect[2] <= 844 - 48 && rect[3] <= 390 - 21, `the canvas keeps out of the safe-area insets (${rect.map((v) => v.toFixed(0)).join(", ")})`);
      await phone.cdp("Emulation.setSafeAreaInsetsOverride", { insets: {} });
    } catch (e) {
      console.log(`note: no safe-area emulation in this Chromium (${e.message})`);
    }
    // Upright: the scene keeps its shape and a hint asks to turn the phone.
    await phone.cdp("Emulation.setDeviceMetricsOverride", { width: 390, height: 844, deviceScaleFactor: 3, mobile: true,
      screenOrientation: { type: "portraitPrimary", angle: 0 } });
    await phone.frames(15);
    const upright = await phone.evaluate(`(() => { const h = document.getElementById("rotate"), r = Module.canvas.getBoundingClientRect();
      return { hint: getComputedStyle(h).display !== "none" && h.textContent.includes("Putar HP-mu"), w: r.width, h: r.height }; })()`);
    writeFileSync(join(out, "browser-portrait.png"), await phone.shot());
    check(upright.hint && upright.w > upright.h, `upright, the page shows "Putar HP-mu" over the scene in its own shape (${upright.w.toFixed(0)}x${upright.h.toFixed(0)} CSS px)`);
    figures.phonePortrait = await phone.status();
    figures.phoneJsHeapUsedBytes = (await phone.cdp("Runtime.getHeapUsage")).usedSize;
    await phone.close();


    // --- the progress page's stars, in the browser's local storage -------------
    // A browser context of its own: its storage starts empty.
    {
      const { browserContextId: own } = await browser.send("Target.createBrowserContext");
      const kept = await openTab(undefined, own);
      const report = async () => {
        const d = await kept.dump();
        return { total: fieldsOf(d, "Report", "ReportScript").intTotal, text: fieldsOf(d, "Total", "Text").text,
          lines: (d.log || []).filter((l) => l.text.includes("progress")).map((l) => l.text) };
      };
      // Waits for the scene in the new document, not the one being left.
      const arrive = (scene) => kept.waitFor(`!window.__hjLeft && (__hj.scenes.length ? __hj.scenes[__hj.scenes.length - 1].name : '') === ${JSON.stringify(scene)}`, 60000);
      const load = async (query, scene) => {
        await kept.evaluate("(window.__hjLeft = true)").catch(() => {});
        await kept.cdp("Page.navigate", { url: `${origin}/hijaiyah.html?${query}` });
        return arrive(scene);
      };
      check(await load("scene=ReportScene", "ReportScene"), "a fresh browser opens the progress page");
      const empty = await report();
      check(empty.total === 0, `with nothing kept the page is empty (${empty.text})`);
      await load("scene=MainScene", "MainScene");
      await kept.tap(W / 2, H / 2);
      await kept.tap(...centre((await kept.dump()).guiButtons[0].rect));
      check(await kept.waitScene("PlayScene"), "a board item opened and heard");
      await kept.frames(10);
      const record = await kept.evaluate("localStorage.getItem('hijaiyah.progress')");
      check(typeof record === "string" && record.startsWith("hijaiyah progress 1\n") && record.endsWith("end\n"),
        `the star is kept in local storage (${JSON.stringify(record)})`);
      check(await load("scene=ReportScene", "ReportScene"), "the page loaded again opens the progress page");
      const earned = await report();
      check(earned.total === 1 && earned.text === "Jumlah bintang: 1", `the star is still there after the load (${earned.text})`);
      await kept.evaluate("(window.__hjLeft = true)");
      await kept.cdp("Page.reload");
      check(await arrive("ReportScene") && (await report()).total === 1, "and after a reload");

      await kept.evaluate("(localStorage.setItem('hijaiyah.progress', 'hijaiyah progress 1\\nboard\\t0\\t3\\n'), true)");  // cut off
      check(await load("scene=ReportScene&debug=1", "ReportScene"), "the page opens over an unreadable record");
      const broken = await report();
      const aside = await kept.evaluate("[localStorage.getItem('hijaiyah.progress'), localStorage.getItem('hijaiyah.progress.unreadable')]");
      check(broken.total === 0 && broken.text === "Jumlah bintang: 0", `an unreadable record gives an empty page (${broken.text})`);
      check(broken.lines.length === 1, `and one debug line (${broken.lines.join(" | ")})`);
      check(aside[0] === null && aside[1] === "hijaiyah progress 1\nboard\t0\t3\n", "the record is set aside beside, not kept under its name");
      check(kept.posted.length === 0 && kept.asked.every((u) => u.startsWith("data:") || u.startsWith("blob:") || u.startsWith(origin + "/")),
        `nothing is sent anywhere (${kept.posted.join(", ") || "only the page's own files asked for"})`);
      await kept.close();
      await browser.send("Target.disposeBrowserContext", { browserContextId: own });
    }

    // --- a first visit whose download is cut, and goes on -----------------------
    // A browser context of its own: no cache, no service worker, nothing kept.
    const { browserContextId } = await browser.send("Target.createBrowserContext");
    const cutTab = await openTab(undefined, browserContextId);
    const gz = readdirSync(page).find((f) => f.endsWith(".data.gz"));
    const gzSize = statSync(join(page, gz)).size;
    const cutFrom = requests.length;
    let cutSeen = null;
    serving.cut = { match: (p) => p.endsWith(".data.gz"), after: Math.floor(gzSize * 0.3) };
    serving.onCut = () => { cutSeen = Date.now(); cutTab.offline(true).catch(() => {}); };
    await cutTab.cdp("Page.navigate", { url: `${origin}/hijaiyah.html` });
    check(await cutTab.waitFor("document.getElementById('note').textContent.includes('Koneksi terputus')", 30000),
      `a cut download says so: "${await cutTab.evaluate("document.getElementById('note').textContent")}"`);
    const stuckAt = await cutTab.evaluate("document.getElementById('message').textContent");
    writeFileSync(join(out, "browser-cut.png"), await cutTab.shot());
    await sleep(1500);
    await cutTab.offline(false);
    check(await cutTab.waitScene("HomeScene", 60000), `with the network back, it goes on from ${stuckAt} and draws home`);
    const dataAnswers = requests.slice(cutFrom).filter((r) => r.path.endsWith(".data.gz"));
    const resumed = dataAnswers.find((r) => r.status === 206);
    const dataBytes = dataAnswers.reduce((n, r) => n + r.bytes, 0);
    check(!!cutSeen && !!resumed && dataBytes <= gzSize * 1.01,
      `it goes on from where it stopped (${dataAnswers.map((r) => `${r.status} ${r.range || "whole"} ${r.bytes} B`).join(", ")} of ${gzSize} B)`);
    await cutTab.close();

    check(problems.length === 0, `no script errors${problems.length ? ": " + problems.join("; ") : ""}`);
    check(requests.every((r) => r.status === 200 || r.status === 206 || r.status === 304),
      `every request was answered (${requests.filter((r) => r.status >= 400).map((r) => `${r.path} ${r.status}`).join(", ") || "all"})`);
  } finally {
    browser.send("Browser.close").catch(() => {});
    await Promise.race([browser.exited, sleep(3000)]);
    if (browser.child.exitCode === null) browser.child.kill("SIGKILL");
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }

  const weight = {};
  for (const f of readdirSync(page)) weight[f] = statSync(join(page, f)).size;
  figures.siteBytes = weight;
  writeFileSync(join(out, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
  const mb = (n) => (n / 1e6).toFixed(2) + " MB";
  if (figures.firstVisit) {
    const by = {};
    for (const r of figures.firstVisit.requests) by[r.path.replace(/\.[0-9a-f]{16}/, "")] = (by[r.path.replace(/\.[0-9a-f]{16}/, "")] || 0) + r.bytes;
    console.log(`first visit: ${mb(figures.firstVisit.bytes)} sent (${Object.entries(by).map(([p, n]) => `${p} ${mb(n)}`).join(", ")})`);
  }
  console.log(`load to home drawn at 9 Mbit/s, 60 ms: ${figures.loadToHomeMs?.toFixed(0)} ms (load event ${figures.loadedEventMs?.toFixed(0)} ms)`);
  if (figures.launch) console.log(`launch offline at ${figures.launch.width}x${figures.launch.height}: home ready at ${figures.launch.readyMs.toFixed(0)} ms, its first frame ${figures.launch.firstFrameMs.toFixed(1)} ms`);
  for (const k of ["home", "board", "phone"])
    if (figures[k]) console.log(`frame on ${k} (last ${figures[k].windowFrames}): mean ${figures[k].meanFrameMs.toFixed(2)} ms, median ${figures[k].medianFrameMs.toFixed(2)} ms, worst ${figures[k].worstFrameMs.toFixed(2)} ms (drawing ${figures[k].drawMs.toFixed(2)} ms, hand-over ${figures[k].presentMs.toFixed(2)} ms in the last)`);
  if (figures.final) console.log(`memory at DPR 1: wasm ${mb(figures.final.heapBytes)} (in use ${mb(figures.final.heapUsedBytes)}), JS heap ${mb(figures.jsHeapUsedBytes)}`);
  if (figures.phone) console.log(`memory at DPR 3 (${figures.phone.width}x${figures.phone.height}): wasm ${mb(figures.phone.heapBytes)} (in use ${mb(figures.phone.heapUsedBytes)}), JS heap ${mb(figures.phoneJsHeapUsedBytes)}`);
  console.log(`${passes} passed, ${failures} failed`);
  return failures ? 1 : 0;
}

const guard = setTimeout(() => { console.log("FAIL the browser test timed out"); process.exit(1); }, 280000);
guard.unref();
main().then((code) => process.exit(code), (e) => { console.log(`FAIL ${e.stack || e}`); process.exit(1); });
