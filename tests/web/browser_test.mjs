#!/usr/bin/env node
// Opens the web page in headless Chromium from a loopback server, replays the
// typical visit with synthetic taps (home, the fathah letter board, its sixth
// item, the browser's back, the Escape key), compares each screen with the
// native headless build's screen of the same moment, and checks that once
// loaded the page works with the network off and asks for nothing beyond its
// own files. Prints the page's figures; writes the screens and figures.json
// to --out. Exit 0 passed, 1 failed, 77 skipped (no Chromium).
//
//   node browser_test.mjs --page BUILD_WEB --native BUILD/hijaiyah --out DIR
import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, join, resolve } from "node:path";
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

async function main() {
  const exe = findOnPath(["chromium", "chromium-browser"]);
  if (!exe) {
    console.log("skipped: no chromium on PATH");
    return 77;
  }
  for (const f of ["hijaiyah.html", "hijaiyah.js", "hijaiyah.wasm", "hijaiyah.data"])
    if (!existsSync(join(page, f))) throw new Error(`${join(page, f)} is missing: build the web page first`);
  if (!existsSync(native)) throw new Error(`${native} is missing: build the native tree first`);
  mkdirSync(out, { recursive: true });

  // The desktop's screens of the same visit, drawn headless at 800 x 480.
  const replay = join(out, "visit.replay");
  writeFileSync(replay, "5 click LearnTile\n15 click Category1\n25 guiclick 5\n35 key Escape\n45 key Escape\n");
  const desktopShot = (name, frames, extra = []) => {
    const r = spawnSync(native, ["--headless", "--size", `${W}x${H}`, ...extra, "--frames", String(frames),
      "--screenshot", join(out, `desktop-${name}.png`)], { encoding: "utf8" });
    if (r.status !== 0) throw new Error(`native ${name}: exit ${r.status}: ${r.stderr}`);
  };
  // Home is drawn later, at the moment the browser's was taken: its clouds
  // and balloons move, and the same seed puts them in the same places then.
  for (const [name, frames] of Object.entries({ board: 25, item: 35, back: 45 })) desktopShot(name, frames, ["--replay", replay]);

  const { server, port, requests } = await serveFolder(page);
  const origin = `http://127.0.0.1:${port}`;
  const profile = mkdtempSync(join(tmpdir(), "hj-chromium-"));
  const browser = new Browser(exe, profile);
  const figures = {};
  try {
    const { targetId } = await browser.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await browser.send("Target.attachToTarget", { targetId, flatten: true });
    const cdp = (m, p) => browser.send(m, p, sessionId);
    const asked = [], problems = [];
    browser.on((msg) => {
      if (msg.sessionId !== sessionId) return;
      if (msg.method === "Network.requestWillBeSent") asked.push(msg.params.request.url);
      if (msg.method === "Runtime.exceptionThrown") problems.push(msg.params.exceptionDetails.exception?.description || msg.params.exceptionDetails.text);
    });
    await cdp("Page.enable");
    await cdp("Runtime.enable");
    await cdp("Network.enable");
    await cdp("Emulation.setDeviceMetricsOverride", { width: W, height: H, deviceScaleFactor: 1, mobile: false });
    await cdp("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 1 });
    await cdp("Page.addScriptToEvaluateOnNewDocument", { source: `
      window.__hj = { scenes: [], started: false, quit: false };
      addEventListener("hijaiyah-scene", (e) => __hj.scenes.push({ name: e.detail, at: performance.now() }));
      addEventListener("hijaiyah-started", () => { __hj.started = true; });
      addEventListener("hijaiyah-quit", () => { __hj.quit = true; });` });

    const evaluate = async (expression) => {
      const r = await cdp("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
      if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
      return r.result.value;
    };
    const frames = (n) => evaluate(`new Promise((done) => { let k = ${n}; const f = () => (--k <= 0 ? done(true) : requestAnimationFrame(f)); requestAnimationFrame(f); })`);
    const scene = () => evaluate("__hj.scenes.length ? __hj.scenes[__hj.scenes.length - 1].name : ''");
    async function waitScene(name, ms = 10000) {
      const until = Date.now() + ms;
      while (Date.now() < until) {
        if ((await scene()) === name) return true;
        await sleep(20);
      }
      return false;
    }
    const dump = async () => JSON.parse(await evaluate("UTF8ToString(Module._hj_web_dump())"));
    const status = async () => JSON.parse(await evaluate("UTF8ToString(Module._hj_web_status())"));
    async function tap(x, y) {
      await cdp("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
      await frames(2);
      await cdp("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      await frames(2);
    }
    const centre = (r) => [r[0] + r[2] / 2, r[1] + r[3] / 2];
    async function tapObject(name) {
      const o = (await dump()).objects.find((x) => x.name === name);
      if (!o || !o.rect) throw new Error(`no object ${name} on the screen`);
      await tap(...centre(o.rect));
    }
    async function screen(name, drawDesktop) {
      await frames(6);
      const { data } = await cdp("Page.captureScreenshot", { format: "png" });
      const shot = Buffer.from(data, "base64");
      writeFileSync(join(out, `browser-${name}.png`), shot);
      if (drawDesktop) await drawDesktop();
      const c = compare(decodePng(shot), decodePng(readFileSync(join(out, `desktop-${name}.png`))));
      figures[`screen_${name}`] = c;
      check(c.sameSize && c.differingShare <= kMaxDifferingShare && c.meanDelta <= kMaxMeanDelta,
        `${name}: the browser's screen matches the desktop's (${c.sameSize ? `${(c.differingShare * 100).toFixed(3)} % of pixels differ, mean ${c.meanDelta.toFixed(3)}` : "sizes differ"})`);
    }

    // Load: from the start of navigation to the first frame of home drawn.
    await cdp("Page.navigate", { url: `${origin}/hijaiyah.html` });
    check(await waitScene("HomeScene", 30000), "home is drawn");
    figures.loadToHomeMs = await evaluate("__hj.scenes[0].at");
    figures.loadedEventMs = await evaluate("performance.getEntriesByType('navigation')[0].loadEventEnd");
    check(await evaluate("!document.getElementById('cover').classList.contains('gone')"), "a cover asks for the first tap");
    await frames(2);
    writeFileSync(join(out, "browser-cover.png"), Buffer.from((await cdp("Page.captureScreenshot", { format: "png" })).data, "base64"));

    // From here on the network is off: everything the page needs is loaded.
    await cdp("Network.emulateNetworkConditions", { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    const requestsBefore = asked.length;
    await tap(W / 2, H / 2);
    check(await evaluate("__hj.started && document.getElementById('cover').classList.contains('gone')"), "the first tap lifts the cover");
    figures.audio = await evaluate("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'");
    check(figures.audio === "running", `sound is unlocked by the tap (audio context ${figures.audio})`);
    check((await evaluate("navigator.onLine")) === false, "the page sees the network off");
    check((await scene()) === "HomeScene", "the cover's tap does not reach the app");
    await frames(Math.max(0, 250 - (await status()).frames));
    figures.home = await status();
    // The page's game time, read a frame or two after the capture, as desktop frames.
    await screen("home", async () => desktopShot("home", Math.round((await dump()).time * 60)));

    await tapObject("LearnTile");
    check(await waitScene("LearnMenuScene"), "the letters tile opens the learning menu");
    await tapObject("Category1");
    check(await waitScene("MainScene"), "the fathah launcher opens the letter board");
    await frames(250);
    figures.board = await status();
    await screen("board");
    const d = await dump();
    const pictures = (d.guiButtons || []).filter((b) => b.texture.startsWith("Pictures/aiu_green/"));
    check(pictures.length === 29, `the board shows the 29 fathah pictures (${pictures.length})`);
    await tap(...centre(d.guiButtons[5].rect));
    check(await waitScene("PlayScene"), "the sixth picture opens the item view");
    const item = await dump();
    check(item.shared && item.shared.Index === 5 && item.shared.Category === 1, "the item view shows category 1, index 5");
    await screen("item");

    // The browser's back button is the Back key.
    const history = await cdp("Page.getNavigationHistory");
    check(history.currentIndex > 0, "the page has a step for the back button");
    await cdp("Page.navigateToHistoryEntry", { entryId: history.entries[history.currentIndex - 1].id });
    check(await waitScene("MainScene"), "the browser's back leads from the item view to the letter board");
    check((await evaluate("location.pathname")) === "/hijaiyah.html", "the back button stays on the page");
    await screen("back");
    await cdp("Input.dispatchKeyEvent", { type: "keyDown", key: "Escape", code: "Escape", windowsVirtualKeyCode: 27 });
    await frames(2);
    await cdp("Input.dispatchKeyEvent", { type: "keyUp", key: "Escape", code: "Escape", windowsVirtualKeyCode: 27 });
    check(await waitScene("LearnMenuScene"), "Escape on the letter board goes back to the remembered menu");

    // The canvas follows the window.
    await cdp("Emulation.setDeviceMetricsOverride", { width: 1024, height: 576, deviceScaleFactor: 1, mobile: false });
    await frames(10);
    const resized = await status();
    const canvas = await evaluate("[Module.canvas.width, Module.canvas.height]");
    check(resized.width === 1024 && resized.height === 576 && canvas[0] === 1024 && canvas[1] === 576,
      `the canvas follows the window (${resized.width}x${resized.height}, canvas ${canvas.join("x")})`);

    const heap = await cdp("Runtime.getHeapUsage");
    figures.jsHeapUsedBytes = heap.usedSize;
    figures.final = await status();
    check(problems.length === 0, `no script errors${problems.length ? ": " + problems.join("; ") : ""}`);
    const own = new Set(["/hijaiyah.html", "/hijaiyah.js", "/hijaiyah.wasm", "/hijaiyah.data", "/hijaiyah-icon.png"]);
    const foreign = asked.filter((u) => !u.startsWith("data:") && !(u.startsWith(origin + "/") && own.has(new URL(u).pathname)));
    check(foreign.length === 0, `the page asks only for its own files${foreign.length ? ": " + foreign.join(", ") : ""}`);
    // The browser may fetch the page's icon late, for the tab; nothing else.
    const late = asked.slice(requestsBefore).filter((u) => u !== `${origin}/hijaiyah-icon.png`);
    check(late.length === 0, `once loaded, nothing but the icon is asked for${late.length ? ": " + late.join(", ") : ""}`);
    check(requests.every((r) => r.status === 200), `every request was answered (${requests.map((r) => `${r.path} ${r.status}`).join(", ")})`);
    figures.requests = asked.map((u) => u.replace(origin, ""));
  } finally {
    browser.send("Browser.close").catch(() => {});
    await Promise.race([browser.exited, sleep(3000)]);
    if (browser.child.exitCode === null) browser.child.kill("SIGKILL");
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }

  const weight = {};
  for (const f of ["hijaiyah.html", "hijaiyah.js", "hijaiyah.wasm", "hijaiyah.data"]) weight[f] = statSync(join(page, f)).size;
  weight.total = Object.values(weight).reduce((a, b) => a + b, 0);
  figures.pageBytes = weight;
  writeFileSync(join(out, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
  const mb = (n) => (n / 1e6).toFixed(2) + " MB";
  console.log(`page: html ${weight["hijaiyah.html"]} B, js ${mb(weight["hijaiyah.js"])}, wasm ${mb(weight["hijaiyah.wasm"])}, data ${mb(weight["hijaiyah.data"])}, total ${mb(weight.total)}`);
  console.log(`load to home drawn: ${figures.loadToHomeMs?.toFixed(0)} ms (load event ${figures.loadedEventMs?.toFixed(0)} ms)`);
  for (const k of ["home", "board"])
    if (figures[k]) console.log(`frame on ${k} (last ${figures[k].windowFrames}): mean ${figures[k].meanFrameMs.toFixed(2)} ms, median ${figures[k].medianFrameMs.toFixed(2)} ms, worst ${figures[k].worstFrameMs.toFixed(2)} ms (drawing ${figures[k].drawMs.toFixed(2)} ms, hand-over ${figures[k].presentMs.toFixed(2)} ms in the last)`);
  if (figures.final) console.log(`memory: wasm ${mb(figures.final.heapBytes)} (in use ${mb(figures.final.heapUsedBytes)}), JS heap ${mb(figures.jsHeapUsedBytes)}`);
  console.log(`${passes} passed, ${failures} failed`);
  return failures ? 1 : 0;
}

const guard = setTimeout(() => { console.log("FAIL the browser test timed out"); process.exit(1); }, 240000);
guard.unref();
main().then((code) => process.exit(code), (e) => { console.log(`FAIL ${e.stack || e}`); process.exit(1); });
