// The web page in Debian's headless Chromium, one case per run:
//   node page_test.js CASE PAGE DESKTOP_PROGRAM OUT_DIR
// CASE is one of the names in `cases` below. The page cases that compare
// pictures hold the canvas against the desktop program's window (same clone,
// under Xvfb, tests/web/desktop-shot.sh). Pictures of a failing case are left
// in OUT_DIR. Exits 0 when the case passes, 1 when it fails.
"use strict";

const { execFileSync } = require("child_process");
const fs = require("fs");
const http = require("http");
const path = require("path");
const browser = require("./browser");

const [caseName, pageFile, desktopProgram, outDir] = process.argv.slice(2);

// Two pictures match when at most 2 % of their pixels differ by more than
// 5 % of full scale in any channel.
const channelTolerance = 0.05 * 255;
const maxDifferingShare = 0.02;
// A channel above this is lit; black is the background.
const litLevel = 12;

const canvasWidth = 620;
const canvasHeight = 320;

class CaseFailure extends Error {}
function check(condition, message) {
    if (!condition)
        throw new CaseFailure(message);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const outFile = (name) => path.join(outDir, `${caseName}-${name}.png`);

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

// The key as the browser reports it with Caps Lock on and no Shift: the
// capital letter as its text, the letter's key code, shiftKey false.
async function pressWithCapsLock(page, letter) {
    const cdp = await page.createCDPSession();
    const key = { key: letter, code: "Key" + letter, windowsVirtualKeyCode: letter.charCodeAt(0), modifiers: 0 };
    await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", text: letter, ...key });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...key });
    await cdp.detach();
}

function percent(share) { return (100 * share).toFixed(2) + " %"; }

// The page's canvas after the keys, against the desktop window after the same keys.
async function matchesDesktop(page, keys, xdotoolKeys) {
    for (const key of keys) {
        await page.keyboard.press(key);
        await browser.waitForFrames(page, 2);
    }
    await browser.waitForFrames(page, 10);
    await browser.shootCanvas(page, outFile("page"));
    execFileSync(path.join(__dirname, "desktop-shot.sh"), [desktopProgram, outFile("desktop"), ...xdotoolKeys],
                 { stdio: "inherit", timeout: 30000 });
    const result = comparePictures(browser.rgbPixels(outFile("page")), browser.rgbPixels(outFile("desktop")));
    console.log(`${percent(result.share)} of pixels differ by more than 5 %; ` +
                `lit pixels: page ${result.litA}, desktop ${result.litB}`);
    check(result.share <= maxDifferingShare,
          `page and desktop differ in ${percent(result.share)} of pixels (at most ${percent(maxDifferingShare)}), ` +
          `within x ${result.box.left}..${result.box.right}, y ${result.box.top}..${result.box.bottom}; ` +
          `see ${outFile("page")} and ${outFile("desktop")}`);
    // The share alone would pass a page that draws the thin wireframe lines
    // nowhere near where they belong; what is lit must match in amount too.
    check(Math.abs(result.litA - result.litB) <= 0.1 * result.litB,
          `page lights ${result.litA} pixels, desktop ${result.litB} (within 10 %)`);
}

const cases = {
    // The title, the 620 x 320 canvas (its pixels and its box on the page),
    // and frames that keep coming.
    async canvas_and_title(page) {
        check(await page.title() === "(not yet) Dancing Plon - v1.0", `title is "${await page.title()}"`);
        const canvas = await page.evaluate(() => {
            const c = document.getElementById("canvas"), box = c.getBoundingClientRect();
            return { width: c.width, height: c.height, boxWidth: box.width, boxHeight: box.height };
        });
        check(canvas.width === canvasWidth && canvas.height === canvasHeight,
              `canvas is ${canvas.width} x ${canvas.height} pixels`);
        check(canvas.boxWidth === canvasWidth && canvas.boxHeight === canvasHeight,
              `canvas shows at ${canvas.boxWidth} x ${canvas.boxHeight} on the page`);
        const state = await browser.waitForFrames(page, 30);
        check(!state.ended, "the program ended on its own");
        const keys = await page.$eval("#keys", (table) => table.textContent);
        for (const word of ["Shift", "wireframe", "arrow keys", "Esc"])
            check(keys.includes(word), `the key table does not mention ${word}`);
        // WebGL reports a GL call it refuses on the console.
        check(page.consoleLines.length === 0, `the console says:\n  ${page.consoleLines.join("\n  ")}`);
    },

    // The same file from a plain web server: it needs nothing beside itself.
    async runs_from_a_web_server(_, opened) {
        const server = http.createServer((request, response) => {
            const found = request.url === "/dancing-plon.html";
            response.writeHead(found ? 200 : 404, { "Content-Type": "text/html" });
            response.end(found ? fs.readFileSync(pageFile) : "");
        });
        await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
        try {
            const page = await opened(`http://127.0.0.1:${server.address().port}/dancing-plon.html`);
            const state = await browser.waitForFrames(page, 30);
            check(!state.ended, `the program ended: ${await page.$eval("#status", (line) => line.textContent)}`);
        } finally {
            server.close();
        }
    },

    async default_view_matches_desktop(page) {
        await matchesDesktop(page, [], []);
    },

    async wireframe_matches_desktop(page) {
        await matchesDesktop(page, ["p"], ["p"]);
    },

    // L typed with Caps Lock does nothing (keys are case-sensitive, and Caps
    // Lock is not Shift); Shift+L starts the left arm, which the viewer sees on the
    // right of the figure, and nothing else moves.
    async shift_l_raises_arm(page) {
        await browser.waitForFrames(page, 5);
        await browser.shootCanvas(page, outFile("before"));
        await pressWithCapsLock(page, "L");
        await browser.waitForFrames(page, 60);
        await browser.shootCanvas(page, outFile("after-l"));
        const before = browser.rgbPixels(outFile("before"));
        const afterL = comparePictures(before, browser.rgbPixels(outFile("after-l")));
        check(afterL.differing === 0, `L with Caps Lock changed ${afterL.differing} pixels`);

        await page.keyboard.down("Shift");
        await page.keyboard.press("KeyL");
        await page.keyboard.up("Shift");
        await browser.waitForFrames(page, 150);   // 0.3 degrees a frame: 45 degrees up
        await browser.shootCanvas(page, outFile("after-shift-l"));
        const raised = comparePictures(before, browser.rgbPixels(outFile("after-shift-l")));
        const box = raised.box;
        console.log(`Shift+L changed ${raised.differing} pixels within x ${box.left}..${box.right}, y ${box.top}..${box.bottom}`);
        check(raised.differing > 300, `Shift+L changed only ${raised.differing} pixels`);
        // The left arm hangs right of the trunk's middle (x 285 on the canvas)
        // and rises from the shoulder (y about 105); the legs, floor and head stay.
        check(box.left >= 290 && box.top >= 60 && box.bottom <= 200,
              `the change reaches beyond the left arm: x ${box.left}..${box.right}, y ${box.top}..${box.bottom}`);
    },

    // Escape: the status line says it, no more frames come, and the last
    // picture stays on the canvas at its size.
    async escape_ends_with_status_1(page) {
        await browser.waitForFrames(page, 5);
        await page.keyboard.press("Escape");
        await page.waitForFunction(() => plon.ended, { timeout: 5000 });
        const framesAtEnd = await page.evaluate(() => plon.frames);
        await browser.shootCanvas(page, outFile("at-end"));
        await page.keyboard.press("p");   // keys after the end change nothing
        await sleep(500);
        await browser.shootCanvas(page, outFile("later"));
        const after = await page.evaluate(() => ({
            frames: plon.frames, status: plon.exitStatus,
            line: document.getElementById("status").textContent,
            width: document.getElementById("canvas").width, height: document.getElementById("canvas").height,
        }));
        check(after.status === 1, `exit status ${after.status}`);
        check(/exit status 1 \(Escape\)/.test(after.line) && /Reload/.test(after.line),
              `status line: "${after.line}"`);
        check(after.frames === framesAtEnd, `${after.frames - framesAtEnd} frames after Escape`);
        check(after.width === canvasWidth && after.height === canvasHeight,
              `canvas is ${after.width} x ${after.height} after Escape`);
        const atEnd = browser.rgbPixels(outFile("at-end"));
        const still = comparePictures(atEnd, browser.rgbPixels(outFile("later")));
        check(still.differing === 0, `the canvas changed after the end in ${still.differing} pixels`);
        check(still.litA > 1000, `the canvas is blank after Escape (${still.litA} pixels lit)`);
        check(page.consoleLines.length === 0, `the console says:\n  ${page.consoleLines.join("\n  ")}`);
    },

    // The page built without its picture: the reader's message and status 2
    // on the page, where the canvas was, and no frame.
    async missing_picture_shows_status_2(page) {
        await page.waitForFunction(() => plon.ended, { timeout: 10000 });
        const shown = await page.evaluate(() => ({
            frames: plon.frames, status: plon.exitStatus,
            line: document.getElementById("status").textContent,
            failure: document.getElementById("failure").hidden ? null : document.getElementById("failure").textContent,
        }));
        check(shown.status === 2, `exit status ${shown.status}`);
        check(shown.frames === 0, `${shown.frames} frames drawn`);
        check(/exit status 2/.test(shown.line), `status line: "${shown.line}"`);
        check(shown.failure !== null && shown.failure.includes("Error: Failed to open DIB file CornerPlon.bmp."),
              `over the canvas: ${JSON.stringify(shown.failure)}`);
    },
};

async function main() {
    check(caseName in cases, `no case "${caseName}"; cases: ${Object.keys(cases).join(", ")}`);
    check(fs.existsSync(pageFile), `no page at ${pageFile}`);
    fs.mkdirSync(outDir, { recursive: true });
    browser.startWatchdog(60, caseName);
    await browser.launchBrowser();
    // Every case but the web server's gets the page opened from disk.
    let page = null;
    const opened = async (url) => (page = await browser.openPage(pageFile, url));
    try {
        await cases[caseName](caseName === "runs_from_a_web_server" ? null : await opened(), opened);
    } finally {
        if (page !== null && page.consoleLines.length > 0)
            console.log("page console:\n  " + page.consoleLines.slice(0, 20).join("\n  "));
        await browser.closeBrowser();
    }
    console.log(`ok ${caseName}`);
}

main().catch((error) => {
    console.error(error instanceof CaseFailure ? `FAIL ${caseName}: ${error.message}` : error);
    browser.closeBrowser().finally(() => process.exit(1));
});
