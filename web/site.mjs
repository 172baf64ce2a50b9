#!/usr/bin/env node
// Makes the folder the page is served from, out of what emcc linked:
//   node web/site.mjs --linked BUILD_WEB --store STORE --out SITE
// The script, the wasm and the data get names with their content's hash
// (a server may keep them for good), the data a gzip copy (one compressed
// file for the whole store: what is the same in many clips is sent once) for
// browsers that can unpack it; the page learns the names and sizes, the
// service worker the files of this version and its name, the manifest the
// icons the asset pipeline drew. Files of earlier builds are removed.
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, readdirSync, readFileSync, renameSync, rmSync, statSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { gzipSync } from "node:zlib";

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, a, i, all) => (a.startsWith("--") ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []),
);
for (const k of ["linked", "store", "out"]) if (!args[k]) throw new Error(`--${k} is required`);
const linked = resolve(args.linked), store = resolve(args.store), out = resolve(args.out);
const here = new URL(".", import.meta.url).pathname;

// The home scene's sky, where the page shows before the first frame.
const kSky = "#aee1fb";

const hash = (bytes) => createHash("sha256").update(bytes).digest("hex").slice(0, 16);
mkdirSync(out, { recursive: true });
const keep = new Set();
// Writes through a temporary name: a server never hands out half a file.
function put(name, bytes) {
  keep.add(name);
  const file = join(out, name);
  if (existsSync(file) && statSync(file).size === bytes.length && readFileSync(file).equals(bytes)) return;
  writeFileSync(file + ".part", bytes);
  renameSync(file + ".part", file);
}
function hashed(base, ext, bytes) {
  const name = `${base}.${hash(bytes)}${ext}`;
  put(name, bytes);
  return { url: name, size: bytes.length };
}

const js = readFileSync(join(linked, "hijaiyah.js"));
const wasm = readFileSync(join(linked, "hijaiyah.wasm"));
const data = readFileSync(join(linked, "hijaiyah.data"));
const files = {
  js: hashed("hijaiyah", ".js", js),
  wasm: hashed("hijaiyah", ".wasm", wasm),
  data: hashed("hijaiyah", ".data", data),
  // Named by the data's own hash: the same store gives the same name.
  dataGz: { url: `hijaiyah.${hash(data)}.data.gz`, size: 0 },
};
const gzFile = join(out, files.dataGz.url);
if (!existsSync(gzFile)) {
  const gz = gzipSync(data, { level: 9 });
  put(files.dataGz.url, gz);
} else keep.add(files.dataGz.url);
files.dataGz.size = statSync(gzFile).size;

const icons = [
  ["UI/icon_192.png", "192x192", "any"],
  ["UI/icon_512.png", "512x512", "any"],
  ["UI/icon_maskable.png", "512x512", "maskable"],
].map(([path, sizes, purpose]) => {
  const f = hashed(`icon-${sizes}-${purpose}`, ".png", readFileSync(join(store, path)));
  return { src: f.url, sizes, type: "image/png", purpose };
});

const manifest = {
  name: "Belajar Hijaiyah",
  short_name: "Hijaiyah",
  lang: "id",
  start_url: "hijaiyah.html",
  scope: "./",
  display: "fullscreen",
  display_override: ["fullscreen", "standalone"],
  orientation: "landscape",
  theme_color: kSky,
  background_color: kSky,
  icons,
};
put("hijaiyah.webmanifest", Buffer.from(JSON.stringify(manifest, null, 2) + "\n"));

// The version: everything the page is made of.
const version = hash(Buffer.from(JSON.stringify({ files, icons, manifest, shell: readFileSync(join(linked, "hijaiyah.html"), "utf8") })));
const page = { version, js: files.js, wasm: files.wasm, data: files.data, dataGz: files.dataGz, icon: icons[0].src };

let html = readFileSync(join(linked, "hijaiyah.html"), "utf8");
// emcc's own script tag goes: the page's loader fetches the script itself.
const tag = /<script[^>]*src="hijaiyah\.js"[^>]*><\/script>/;
if (!tag.test(html)) throw new Error("hijaiyah.html has no script tag for hijaiyah.js");
html = html.replace(tag, "");
html = html.replace("/*HIJAIYAH_FILES*/null", JSON.stringify(page));
html = html.split("hijaiyah-icon.png").join(icons[0].src);
if (!html.includes(version)) throw new Error("the shell has no /*HIJAIYAH_FILES*/null to fill in");
put("hijaiyah.html", Buffer.from(html));

const worker = readFileSync(join(here, "service_worker.js"), "utf8")
  .replace("/*HIJAIYAH_VERSION*/null", JSON.stringify(version))
  .replace("/*HIJAIYAH_FILES*/null", JSON.stringify({
    page: "hijaiyah.html",
    always: ["hijaiyah.webmanifest", files.js.url, files.wasm.url, ...icons.map((i) => i.src)],
    data: files.data.url,
    dataGz: files.dataGz.url,
  }));
put("sw.js", Buffer.from(worker));

for (const name of readdirSync(out)) if (!keep.has(name)) rmSync(join(out, name), { recursive: true, force: true });
console.log(`site: ${out} (version ${version})`);
