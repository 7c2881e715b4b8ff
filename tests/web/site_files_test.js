// The built site (build-web/site/) as tools/serve-site --csp sends it, no
// browser: the program's script and WebAssembly arrive compressed (br, gzip)
// with their types and decode to the files; versioned names carry their
// content's hash and are kept a year, the rest are checked on every visit;
// the page has no inline script or event handler and the same policy as the
// header; the service worker lists exactly the site's files; the manifest's
// icons are there at the sizes it states.
//   node site_files_test.js SITE_DIR
"use strict";
const crypto = require("crypto");
const fs = require("fs");
const http = require("http");
const path = require("path");
const zlib = require("zlib");
const { serveSite } = require("./site_server");

const site = path.resolve(process.argv[2] || "");
let failures = 0;
const fail = (text) => { console.log(`FAIL: ${text}`); failures++; };

function get(port, file, encoding) {
    return new Promise((resolve, reject) => {
        http.get({ host: "127.0.0.1", port, path: "/" + file, headers: encoding ? { "Accept-Encoding": encoding } : {} }, (res) => {
            const chunks = [];
            res.on("data", (c) => chunks.push(c));
            res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
        }).on("error", reject);
    });
}

function decode(response) {
    const e = response.headers["content-encoding"];
    return e === "br" ? zlib.brotliDecompressSync(response.body) : e === "gzip" ? zlib.gunzipSync(response.body) : response.body;
}

// The sizes an icon file holds: PNG's header, or each image of an ICO.
function iconSizes(data) {
    if (data.slice(1, 4).toString() === "PNG")
        return [`${data.readUInt32BE(16)}x${data.readUInt32BE(20)}`];
    if (data.readUInt16LE(0) === 0 && data.readUInt16LE(2) === 1) {
        const sizes = [];
        for (let i = 0; i < data.readUInt16LE(4); i++) {
            const w = data[6 + 16 * i] || 256, h = data[7 + 16 * i] || 256;
            sizes.push(`${w}x${h}`);
        }
        return sizes;
    }
    return [];
}

async function main() {
    if (!fs.existsSync(path.join(site, "index.html")))
        throw new Error(`no site at ${site} (build the target dancing-plon-site)`);
    const files = fs.readdirSync(site).filter((f) => !/\.(gz|br)$/.test(f));
    const fixed = ["index.html", "manifest.webmanifest", "sw.js"];
    const versioned = files.filter((f) => !fixed.includes(f));
    for (const f of fixed)
        if (!files.includes(f)) fail(`the site has no ${f}`);
    for (const f of versioned) {
        const m = /^[a-z0-9-]+\.([0-9a-f]{10})\.[a-z]+$/.exec(f);
        const hash = crypto.createHash("sha256").update(fs.readFileSync(path.join(site, f))).digest("hex").slice(0, 10);
        if (!m || m[1] !== hash)
            fail(`${f}: the name does not carry its content's hash (${hash})`);
    }
    for (const kind of [/\.wasm$/, /^dancing-plon\..*\.js$/, /\.data$/, /^icon-192\./, /^favicon\./, /^page\..*\.css$/, /^cornerplon-template\..*\.bmp$/])
        if (!versioned.some((f) => kind.test(f))) fail(`the site has no file like ${kind}`);

    const index = fs.readFileSync(path.join(site, "index.html"), "utf8");
    for (const m of index.matchAll(/<script\b([^>]*)>([\s\S]*?)<\/script>/g))
        if (!/\bsrc=/.test(m[1]) && !(/type="text\/plain"/.test(m[1]) && m[2].trim() === ""))
            fail(`index.html has an inline script: <script${m[1]}>${m[2].slice(0, 60)}`);
    const handler = /\son[a-z]+\s*=/i.exec(index.replace(/<script\b[\s\S]*?<\/script>/g, ""));
    if (handler) fail(`index.html has an inline event handler: ${handler[0]}`);
    if (/<style/i.test(index) || /\sstyle=/i.test(index)) fail("index.html has inline style");
    for (const m of index.matchAll(/\s(?:src|href|data-src)="([^"]+)"/g))
        if (!/^[a-z]+:/.test(m[1]) && !files.includes(m[1])) fail(`index.html names ${m[1]}, which is not in the site`);
    const metaPolicy = (/<meta http-equiv="Content-Security-Policy" content="([^"]+)"/.exec(index) || [])[1] || "";
    for (const needed of ["meta name=\"description\"", "property=\"og:title\"", "property=\"og:description\"",
                          "rel=\"manifest\"", "rel=\"icon\"", "name=\"theme-color\""])
        if (!index.includes(needed)) fail(`index.html lacks ${needed}`);

    const sw = fs.readFileSync(path.join(site, "sw.js"), "utf8");
    const listed = JSON.parse(/var files = (\[[\s\S]*?\]);/.exec(sw)[1]);
    const expected = ["./", "manifest.webmanifest", ...versioned].sort();
    if (JSON.stringify([...listed].sort()) !== JSON.stringify(expected))
        fail(`sw.js keeps ${JSON.stringify(listed)}, the site has ${JSON.stringify(expected)}`);

    const server = await serveSite(site);
    try {
        const wasm = versioned.find((f) => /\.wasm$/.test(f)), script = versioned.find((f) => /^dancing-plon\..*\.js$/.test(f));
        for (const [file, type] of [[wasm, "application/wasm"], [script, "text/javascript"]]) {
            for (const [asked, encoding] of [["br, gzip", "br"], ["gzip", "gzip"]]) {
                const r = await get(server.port, file, asked);
                if (r.headers["content-encoding"] !== encoding)
                    fail(`${file} asked with ${asked} came ${r.headers["content-encoding"] || "uncompressed"}`);
                if (!(r.headers["content-type"] || "").startsWith(type))
                    fail(`${file}: Content-Type ${r.headers["content-type"]}, not ${type}`);
                if (!decode(r).equals(fs.readFileSync(path.join(site, file))))
                    fail(`${file} (${encoding}) does not decode to the file`);
                if (r.body.length >= fs.statSync(path.join(site, file)).size)
                    fail(`${file} (${encoding}) is no smaller`);
                if (!/immutable/.test(r.headers["cache-control"] || ""))
                    fail(`${file}: Cache-Control ${r.headers["cache-control"]}`);
            }
        }
        for (const file of ["", "manifest.webmanifest", "sw.js"]) {
            const r = await get(server.port, file, "br");
            if (r.status !== 200 || r.headers["cache-control"] !== "no-cache")
                fail(`/${file}: ${r.status}, Cache-Control ${r.headers["cache-control"]}`);
            if (r.headers["content-security-policy"] !== metaPolicy)
                fail(`/${file}: the header's policy "${r.headers["content-security-policy"]}" is not the page's "${metaPolicy}"`);
        }
        const manifestResponse = await get(server.port, "manifest.webmanifest", "gzip");
        if (!/^application\/manifest\+json/.test(manifestResponse.headers["content-type"] || ""))
            fail(`manifest: Content-Type ${manifestResponse.headers["content-type"]}`);
        const manifest = JSON.parse(decode(manifestResponse).toString());
        let big = false, maskable = false;
        for (const icon of manifest.icons) {
            const r = await get(server.port, icon.src);
            if (r.status !== 200) { fail(`icon ${icon.src}: ${r.status}`); continue; }
            if (r.headers["content-type"] !== icon.type) fail(`icon ${icon.src}: sent as ${r.headers["content-type"]}, stated ${icon.type}`);
            const stated = icon.sizes.split(" ").sort().join(" "), held = iconSizes(r.body).sort().join(" ");
            if (stated !== held) fail(`icon ${icon.src}: states ${stated}, holds ${held}`);
            big = big || (icon.sizes.includes("512x512") && icon.purpose.includes("any"));
            maskable = maskable || icon.purpose.includes("maskable");
        }
        if (!big || !maskable) fail("the manifest has no 512 px icon for any purpose, or no maskable one");
        for (const field of ["name", "short_name", "start_url", "scope", "display", "theme_color", "background_color", "description"])
            if (!manifest[field]) fail(`the manifest has no ${field}`);
    } finally {
        await server.stop();
    }
}

main().then(() => {
    console.log(failures === 0 ? "all checks passed" : `${failures} checks failed`);
    process.exit(failures === 0 ? 0 : 1);
}, (error) => { console.log(`FAIL: ${error.stack || error}`); process.exit(1); });
