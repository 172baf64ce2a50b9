#!/usr/bin/env node
// Serves the web page's folder on the loopback address, nothing else:
//   node scripts/serve-web.mjs [FOLDER] [PORT]     (defaults: build-web, 8000)
// The browser test imports serveFolder() and reads the requests it answered.
import { createServer } from "node:http";
import { createReadStream, statSync } from "node:fs";
import { extname, join, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

const kinds = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".json": "application/json",
};

// Resolves with {server, port, requests}; requests lists each answered path
// with its status.
export function serveFolder(folder, port = 0, host = "127.0.0.1") {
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
    let status = 200;
    let size = 0;
    // Only regular files inside the folder, and only the kinds the page has.
    if (req.method !== "GET" && req.method !== "HEAD") status = 405;
    else if (!(file + sep).startsWith(root + sep) || !kinds[extname(file)]) status = 404;
    else {
      try {
        const st = statSync(file);
        if (!st.isFile()) status = 404;
        else size = st.size;
      } catch {
        status = 404;
      }
    }
    requests.push({ path, status });
    if (status !== 200) {
      res.writeHead(status, { "Content-Type": "text/plain" });
      res.end(status === 404 ? "not found\n" : "not allowed\n");
      return;
    }
    res.writeHead(200, { "Content-Type": kinds[extname(file)], "Content-Length": size, "Cache-Control": "no-cache" });
    if (req.method === "HEAD") res.end();
    else createReadStream(file).pipe(res);
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, host, () => done({ server, port: server.address().port, requests }));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2] || "build-web";
  const port = Number(process.argv[3] || 8000);
  const { port: bound } = await serveFolder(folder, port);
  console.log(`serving ${resolve(folder)} at http://127.0.0.1:${bound}/hijaiyah.html (Ctrl-C stops)`);
}
