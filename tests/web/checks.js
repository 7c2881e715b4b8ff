// What the page's test cases share: failing a case with a message, comparing
// two pictures, the desktop program's window after the same keys, and the
// page-against-desktop comparison. The runner (page_test.js) tells this module
// which engine, case, desktop program and picture folder it runs with.
"use strict";

const { execFileSync } = require("child_process");
const path = require("path");
const driver = require("./driver");

class CaseFailure extends Error {}

function check(condition, message) {
    if (!condition)
        throw new CaseFailure(message);
}

const run = { engine: null, caseName: null, desktopProgram: null, outDir: null };

function configure(settings) {
    Object.assign(run, settings);
}

// A picture of this case in the pictures folder: <engine>-<case>-<name>.png.
function outFile(name) {
    return path.join(run.outDir, `${run.engine}-${run.caseName}-${name}.png`);
}

// Two pictures match when at most 0.25 % of their pixels differ by more than
// 5 % of full scale in any channel (page and desktop differ in 0.03-0.05 % in
// every engine: edges rasterised a little apart).
const channelTolerance = 0.05 * 255;
const maxDifferingShare = 0.0025;
// A channel above this is lit; black is the background.
const litLevel = 12;

function percent(share) {
    return (100 * share).toFixed(3) + " %";
}

// Compares two RGB pictures of the same size: the share of pixels that differ
// (see above), the pixels lit in each, and the box around the differing ones.
function comparePictures(a, b) {
    check(a.width === b.width && a.height === b.height,
          `pictures of different sizes: ${a.width} x ${a.height} and ${b.width} x ${b.height}`);
    let differing = 0, litA = 0, litB = 0;
    const box = { left: a.width, top: a.height, right: -1, bottom: -1 };
    for (let i = 0, p = 0; p < a.width * a.height; p++, i += 3) {
        let far = false, onA = false, onB = false;
        for (let c = 0; c < 3; c++) {
            far = far || Math.abs(a.data[i + c] - b.data[i + c]) > channelTolerance;
            onA = onA || a.data[i + c] > litLevel;
            onB = onB || b.data[i + c] > litLevel;
        }
        litA += onA;
        litB += onB;
        if (far) {
            differing++;
            const x = p % a.width, y = Math.floor(p / a.width);
            box.left = Math.min(box.left, x);
            box.right = Math.max(box.right, x);
            box.top = Math.min(box.top, y);
            box.bottom = Math.max(box.bottom, y);
        }
    }
    return { share: differing / (a.width * a.height), differing, litA, litB, box };
}

function boxText(box) {
    return box.right < 0 ? "nowhere" : `within x ${box.left}..${box.right}, y ${box.top}..${box.bottom}`;
}

// The desktop program's window after the keys (xdotool names), saved to
// `out`; at its own 620 x 320 unless a size is given, wearing its own
// CornerPlon.bmp unless a picture is given (--picture).
function desktopShot(out, xdotoolKeys = [], { width, height, picture } = {}) {
    const size = width && height ? ["-g", `${width}x${height}`] : [];
    const wearing = picture ? ["-p", picture] : [];
    execFileSync(path.join(__dirname, "desktop-shot.sh"), [...size, ...wearing, run.desktopProgram, out, ...xdotoolKeys],
                 { stdio: "inherit", timeout: 40000 });
}

// The page's canvas after the keys (DOM key names, each followed by two
// frames), against the desktop window after the same keys (xdotool names),
// sized { width, height } when the page's canvas has that many device pixels.
async function matchesDesktop(page, keys, xdotoolKeys, size = {}) {
    for (const key of keys) {
        await page.press(key);
        await page.waitForFrames(2);
    }
    await page.waitForFrames(10);
    const pageShot = outFile("page"), desktop = outFile("desktop");
    await page.shootCanvas(pageShot);
    desktopShot(desktop, xdotoolKeys, size);
    const result = comparePictures(driver.rgbPixels(pageShot), driver.rgbPixels(desktop));
    console.log(`${run.engine}: ${percent(result.share)} of pixels differ by more than 5 % (${boxText(result.box)}); ` +
                `lit pixels: page ${result.litA}, desktop ${result.litB}`);
    check(result.share <= maxDifferingShare,
          `in ${run.engine}, page and desktop differ in ${percent(result.share)} of pixels ` +
          `(at most ${percent(maxDifferingShare)}), ${boxText(result.box)}; see ${pageShot} and ${desktop}`);
    // The share alone would pass a page that draws the thin wireframe lines
    // nowhere near where they belong; what is lit must match in amount too.
    check(Math.abs(result.litA - result.litB) <= 0.1 * result.litB,
          `in ${run.engine}, the page lights ${result.litA} pixels, the desktop ${result.litB} (within 10 %); ` +
          `see ${pageShot} and ${desktop}`);
    return result;
}

// Nothing went wrong on the page: its own error record is empty, and so is
// the browser's console where the engine lets us read it.
async function nothingWentWrong(page) {
    const errors = await page.errors();
    check(Array.isArray(errors), `in ${run.engine}, the page keeps no error record ` +
          `(plon.errors is ${errors === undefined || errors === null ? "missing" : JSON.stringify(errors)})`);
    check(errors.length === 0, `in ${run.engine}, the page recorded errors:\n  ${errors.join("\n  ")}`);
    const lines = page.console();
    if (lines !== null)
        check(lines.length === 0, `in ${run.engine}, the console says:\n  ${lines.join("\n  ")}`);
}

module.exports = {
    CaseFailure, check, configure, outFile, comparePictures, boxText, desktopShot, matchesDesktop,
    nothingWentWrong, maxDifferingShare,
};
