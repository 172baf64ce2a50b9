#!/usr/bin/env node
// Serves the web page's folder (build-web/site) on the loopback address,
// nothing else:
//   node scripts/serve-web.mjs [FOLDER] [PORT]     (defaults: build-web/site, 8000)
// What a server of the page should do, done here: the script, the wasm, the
// page and its manifest compressed (brotli or gzip, as the browser accepts),
// validators on every file (ETag, Last-Modified; a matching request gets 304),
// the files named by their content's hash kept by browsers for good, the rest
// checked each time, and ranges, so that a cut download goes on from where it
// stopped. The browser test imports serveFolder() and reads the requests it
// answered.
import { createHash } from "node:crypto";
import { createServer } from "node:http";
import { readFileSync, statSync } from "node:fs";
import { extname, join, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { brotliCompressSync, constants as zlib, gzipSync } from "node:zlib";

const kinds = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".gz": "application/octet-stream",  // the data's gzip copy: the page unpacks it itself
  ".png": "image/png",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
};
const compressible = new Set([".html", ".js", ".wasm", ".json", ".webmanifest", ".data"]);
// hijaiyah.0123456789abcdef.wasm and the like.
const hashedName = /\.[0-9a-f]{16}\./;

// Each file's bytes, hash and compressed forms, while its size and time stay.
const files = new Map();
function load(file, st) {
  const known = files.get(file);
  if (known && known.size === st.size && known.mtimeMs === st.mtimeMs) return known;
  const bytes = readFileSync(file);
  const entry = { size: st.size, mtimeMs: st.mtimeMs, bytes, tag: createHash("sha256").update(bytes).digest("hex").slice(0, 24), coded: {} };
  files.set(file, entry);
  return entry;
}
function coded(entry, encoding) {
  if (!entry.coded[encoding]) {
    entry.coded[encoding] = encoding === "br"
      ? brotliCompressSync(entry.bytes, { params: { [zlib.BROTLI_PARAM_QUALITY]: 9, [zlib.BROTLI_PARAM_SIZE_HINT]: entry.bytes.length } })
      : gzipSync(entry.bytes, { level: 9 });
  }
  return entry.coded[encoding];
}

// Resolves with {server, port, requests}; requests lists each answered path
// with its status, the bytes of body sent, its encoding and range. options.cut
// = {match(path), after: bytes}: the next full answer for a matching path
// stops after that many bytes of body and the connection is dropped (a cut
// download, for the browser test); options.onCut is called then.
export function serveFolder(folder, port = 0, host = "127.0.0.1", options = {}) {
  const root = resolve(folder);
  const requests = [];
  const server = createServer((req, res) => {
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
    } catch {
      path = "";
    }
    if (path === "/") path = "/hijaiyah.html";
    const file = resolve(join(root, path));
    const record = { path, status: 200, bytes: 0, encoding: "", range: req.headers.range || "" };
    requests.push(record);
    const refuse = (status, text) => {
      record.status = status;
      res.writeHead(status, { "Content-Type": "text/plain" });
      res.end(text);
    };
    // Only regular files inside the folder, and only the kinds the page has.
    if (req.method !== "GET" && req.method !== "HEAD") return refuse(405, "not allowed\n");
    if (!(file + sep).startsWith(root + sep) || !kinds[extname(file)]) return refuse(404, "not found\n");
    let st;
    try {
      st = statSync(file);
    } catch {
      return refuse(404, "not found\n");
    }
    if (!st.isFile()) return refuse(404, "not found\n");
    const entry = load(file, st);
    const ext = extname(file);
    const headers = {
      "Content-Type": kinds[ext],
      "Last-Modified": new Date(Math.floor(st.mtimeMs / 1000) * 1000).toUTCString(),
      "Cache-Control": hashedName.test(path) ? "public, max-age=31536000, immutable" : "no-cache",
      "Accept-Ranges": "bytes",
    };
    const etag = `"${entry.tag}"`;
    // A range is of the file's own bytes: asked for, it is sent as it is.
    const range = /^bytes=(\d+)-(\d*)$/.exec(req.headers.range || "");
    const ifRange = req.headers["if-range"];
    const ranged = range && (!ifRange || ifRange === etag);
    let encoding = "";
    if (!ranged && compressible.has(ext)) {
      headers.Vary = "Accept-Encoding";
      const accepted = String(req.headers["accept-encoding"] || "");
      encoding = /\bbr\b/.test(accepted) ? "br" : /\bgzip\b/.test(accepted) ? "gzip" : "";
    }
    headers.ETag = encoding ? `"${entry.tag}-${encoding}"` : etag;
    const match = String(req.headers["if-none-match"] || "").split(/\s*,\s*/);
    const since = Date.parse(req.headers["if-modified-since"] || "");
    if (match.includes(headers.ETag) || match.includes("*") ||
        (!req.headers["if-none-match"] && !Number.isNaN(since) && Math.floor(st.mtimeMs / 1000) * 1000 <= since)) {
      record.status = 304;
      res.writeHead(304, headers);
      return res.end();
    }
    let body = encoding ? coded(entry, encoding) : entry.bytes;
    let status = 200;
    if (ranged) {
      const first = Number(range[1]), last = range[2] ? Math.min(Number(range[2]), entry.size - 1) : entry.size - 1;
      if (first >= entry.size || first > last) {
        record.status = 416;
        res.writeHead(416, { "Content-Range": `bytes */${entry.size}` });
        return res.end();
      }
      body = entry.bytes.subarray(first, last + 1);
      headers["Content-Range"] = `bytes ${first}-${last}/${entry.size}`;
      status = 206;
    }
    if (encoding) headers["Content-Encoding"] = encoding;
    headers["Content-Length"] = body.length;
    record.status = status;
    record.encoding = encoding;
    res.writeHead(status, headers);
    if (req.method === "HEAD") return res.end();
    const cut = options.cut;
    if (cut && status === 200 && cut.match(path)) {
      options.cut = null;
      record.bytes = Math.min(cut.after, body.length);
      record.cut = true;
      res.write(body.subarray(0, record.bytes), () => {
        setTimeout(() => {
          res.socket?.destroy();
          if (options.onCut) options.onCut(record);
        }, 50);
      });
      return;
    }
    record.bytes = body.length;
    res.end(body);
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, host, () => done({ server, port: server.address().port, requests }));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2] || "build-web/site";
  const port = Number(process.argv[3] || 8000);
  const { port: bound } = await serveFolder(folder, port);
  console.log(`serving ${resolve(folder)} at http://127.0.0.1:${bound}/hijaiyah.html (Ctrl-C stops)`);
}
