// The page wearing pictures of growing size, in one browser engine, beside
// the browser's own quickest way to the same texture:
//   node bench/picture_sizes.js ENGINE PAGE ROUNDS PICTURE...
// For each picture (its name says its size and kind, see picture-sizes.sh),
// ROUNDS times in turn in the same page: the page's time from choosing it to
// the first frame that wears it (plon.picture.shownMs) and the program's
// memory after (plon.memory); then the browser's own path in the same page:
// createImageBitmap of the file scaled to the size the page hands over,
// texImage2D, generateMipmap and a readPixels that waits for them, on a
// WebGL 2 context of its own. The pictures come from a small server of this
// script's own, so that large files need not pass through the driver.
// Prints one line a picture: "name page-ms own-ms ratio heap-MB in-use-MB".
"use strict";

const fs = require("fs");
const http = require("http");
const path = require("path");
const driver = require("../tests/web/driver");

const [engine, pageFile, roundsText, ...pictures] = process.argv.slice(2);
const rounds = Number(roundsText) || 3;
const maxSide = 2048;   // the page's pictureMaxSide

function serve() {
    const server = http.createServer((request, response) => {
        const file = pictures.find((p) => "/" + path.basename(p) === decodeURIComponent(request.url));
        if (!file) { response.writeHead(404); response.end(); return; }
        response.writeHead(200, { "Access-Control-Allow-Origin": "*", "Content-Type": "application/octet-stream" });
        fs.createReadStream(file).pipe(response);
    });
    return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// The size the page hands a picture of width x height over at.
function fitted(width, height) {
    if (Math.max(width, height) <= maxSide) return [width, height];
    return width >= height ? [maxSide, Math.max(1, Math.round(height * maxSide / width))]
        : [Math.max(1, Math.round(width * maxSide / height)), maxSide];
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function main() {
    const server = await serve();
    const base = `http://127.0.0.1:${server.address().port}/`;
    const browser = await driver.launch(engine, {});
    try {
        const page = await browser.open(pageFile, { width: 800, height: 600 });
        await page.waitForFrames(5);
        for (const file of pictures) {
            const name = path.basename(file);
            const [, width, height] = /(\d+)x(\d+)/.exec(name).map(Number);
            const [w, h] = fitted(width, height);
            const pageMs = [], ownMs = [];
            let memory = null;
            for (let round = 0; round < rounds; round++) {
                const result = await page.evaluate(async (url, name) => {
                    const blob = await (await fetch(url)).blob();
                    const transfer = new DataTransfer();
                    transfer.items.add(new File([blob], name, { type: "" }));
                    const input = document.getElementById("picture-file");
                    input.files = transfer.files;
                    input.dispatchEvent(new Event("change", { bubbles: true }));
                    return true;
                }, base + name, name);
                if (!result) throw new Error("the page took no file");
                await page.waitFor((n) => !plon.picture.busy && (plon.picture.error !== null ||
                    (plon.picture.name === n && plon.picture.shownMs !== null)), name, 60000);
                const worn = await page.evaluate(() => ({ ...plon.picture, memory: plon.memory }));
                if (worn.error !== null) throw new Error(`${name}: ${worn.error}`);
                pageMs.push(worn.shownMs);
                memory = worn.memory;
                ownMs.push(await page.evaluate(async (url, w, h) => {
                    const blob = await (await fetch(url)).blob();
                    const start = performance.now();
                    const bitmap = await createImageBitmap(blob, { resizeWidth: w, resizeHeight: h, resizeQuality: "high" });
                    // One context for every round (WebKit has none on an OffscreenCanvas here).
                    if (!window.benchGl)
                        window.benchGl = (typeof OffscreenCanvas === "function" && new OffscreenCanvas(1, 1).getContext("webgl2")) ||
                                         Object.assign(document.createElement("canvas"), { width: 1, height: 1 }).getContext("webgl2");
                    const gl = window.benchGl;
                    const texture = gl.createTexture();
                    gl.bindTexture(gl.TEXTURE_2D, texture);
                    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
                    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGB, gl.RGB, gl.UNSIGNED_BYTE, bitmap);
                    gl.generateMipmap(gl.TEXTURE_2D);
                    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));   // waits for the work
                    const ms = performance.now() - start;
                    bitmap.close();
                    gl.deleteTexture(texture);
                    return ms;
                }, base + name, w, h));
            }
            const p = median(pageMs), o = median(ownMs);
            console.log(`${name} ${p.toFixed(0)} ${o.toFixed(0)} ${(p / o).toFixed(2)} ` +
                        `${(memory.heapBytes / 1048576).toFixed(1)} ${(memory.heapInUseBytes / 1048576).toFixed(1)}`);
        }
    } finally {
        await browser.close();
        server.close();
    }
}

main().catch((error) => { console.error(`picture_sizes: ${engine}: ${error.stack || error}`); process.exit(1); });
