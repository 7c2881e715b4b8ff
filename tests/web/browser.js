// Debian's Chromium, headless, for the page's tests and its benchmark: start
// it, open a page, wait for frames, take the canvas's picture. A watchdog
// ends the whole run (browser included) if it takes longer than it may, so a
// broken page fails in seconds instead of hanging.
"use strict";

const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const chromium = process.env.PLON_CHROMIUM || "/usr/bin/chromium";

// Software WebGL (SwiftShader), and nothing that reaches for the network:
// this browser is only ever shown local files.
// (headless: true below adds --headless=new.)
const chromiumFlags = [
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    // Chromium's sandbox refuses to run as root, as CI does.
    ...(process.getuid() === 0 ? ["--no-sandbox"] : []),
];

let browser = null;
let profile = null;

function removeProfile() {
    if (profile !== null)
        fs.rmSync(profile, { recursive: true, force: true });
    profile = null;
}

// Ends the run with status 1 after `seconds`, killing the browser first.
function startWatchdog(seconds, what) {
    const timer = setTimeout(() => {
        console.error(`${what}: watchdog: no result after ${seconds} s; stopping`);
        if (browser !== null && browser.process() !== null)
            browser.process().kill("SIGKILL");
        removeProfile();
        process.exit(1);
    }, seconds * 1000);
    timer.unref();
}

async function launchBrowser(extraFlags = []) {
    profile = fs.mkdtempSync(path.join(os.tmpdir(), "plon-chromium-"));
    browser = await puppeteer.launch({
        executablePath: chromium,
        headless: true,
        args: chromiumFlags.concat(extraFlags),
        userDataDir: profile,
        protocolTimeout: 20000,
    });
    return browser;
}

async function closeBrowser() {
    if (browser !== null)
        await browser.close();
    browser = null;
    removeProfile();
}

// Opens the page file (from disk, or at `url`) in a new tab the size of a small desktop, keeping
// what the page writes to its console and any error it throws, and waits
// until the program has drawn its first frame (its keys work from then on)
// or has ended.
async function openPage(file, url = "file://" + path.resolve(file)) {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 600, deviceScaleFactor: 1 });
    page.consoleLines = [];
    page.on("console", (message) => page.consoleLines.push(message.text()));
    page.on("pageerror", (error) => page.consoleLines.push(`page error: ${error.message}`));
    await page.goto(url, { waitUntil: "load", timeout: 15000 });
    await page.waitForFunction(() => plon.frames > 0 || plon.ended, { timeout: 15000, polling: 50 });
    return page;
}

// Waits until the program has drawn `count` more frames than it had, or has ended.
async function waitForFrames(page, count, timeoutMs = 15000) {
    const start = await page.evaluate(() => plon.frames);
    await page.waitForFunction((target) => plon.frames >= target || plon.ended,
                               { timeout: timeoutMs, polling: 50 }, start + count);
    return page.evaluate(() => ({ frames: plon.frames, ended: plon.ended }));
}

// The canvas as the user sees it, saved as PNG.
async function shootCanvas(page, file) {
    const canvas = await page.$("#canvas");
    await canvas.screenshot({ path: file });
}

// A picture file's pixels as 8-bit RGB, through ImageMagick.
function rgbPixels(file) {
    const size = execFileSync("/usr/bin/convert", [file, "-format", "%w %h", "info:"]).toString().split(" ");
    const data = execFileSync("/usr/bin/convert", [file, "-alpha", "off", "-depth", "8", "rgb:-"],
                              { maxBuffer: 64 << 20 });
    return { width: Number(size[0]), height: Number(size[1]), data };
}

module.exports = {
    startWatchdog, launchBrowser, closeBrowser, openPage, waitForFrames, shootCanvas, rgbPixels,
};
