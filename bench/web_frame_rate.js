// The page's frame rate and its own milliseconds per frame, in rounds, once
// paced by the browser and once with Chromium's frame limit off; prints each
// round and the medians. Run through bench/web-frame-rate.sh.
//   node web_frame_rate.js PAGE ROUNDS SECONDS
"use strict";

const path = require("path");
const browser = require(path.join(__dirname, "..", "tests", "web", "browser"));

const [page, rounds, seconds] = [process.argv[2], Number(process.argv[3]), Number(process.argv[4])];
const warmupFrames = 60;

const modes = [
    { name: "paced", flags: [] },
    { name: "unpaced", flags: ["--disable-frame-rate-limit", "--disable-gpu-vsync"] },
];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

// One round: a fresh browser, the page, warm-up frames, then `seconds` counted.
async function measure(mode) {
    await browser.launchBrowser(mode.flags);
    try {
        const tab = await browser.openPage(page);
        const firstFrameMs = await tab.evaluate(() => plon.firstFrameAt);
        await browser.waitForFrames(tab, warmupFrames, 60000);
        const start = await tab.evaluate(() => ({ frames: plon.frames, ms: plon.frameMs, at: performance.now() }));
        await sleep(seconds * 1000);
        const end = await tab.evaluate(() => ({ frames: plon.frames, ms: plon.frameMs, at: performance.now(), ended: plon.ended }));
        if (end.ended)
            throw new Error("the program ended during the measurement");
        const frames = end.frames - start.frames;
        return { fps: frames * 1000 / (end.at - start.at), msPerFrame: (end.ms - start.ms) / frames, firstFrameMs };
    } finally {
        await browser.closeBrowser();
    }
}

async function main() {
    browser.startWatchdog(modes.length * rounds * (seconds + 60), "web-frame-rate");
    console.log("mode     round  frames/s  ms/frame  first frame (ms after opening)");
    for (const mode of modes) {
        const results = [];
        for (let round = 1; round <= rounds; round++) {
            const r = await measure(mode);
            results.push(r);
            console.log(`${mode.name.padEnd(8)} ${String(round).padStart(5)} ${r.fps.toFixed(1).padStart(9)} ` +
                        `${r.msPerFrame.toFixed(3).padStart(9)} ${r.firstFrameMs.toFixed(0).padStart(8)}`);
        }
        console.log(`${mode.name.padEnd(8)} median ${median(results.map((r) => r.fps)).toFixed(1).padStart(8)} ` +
                    `${median(results.map((r) => r.msPerFrame)).toFixed(3).padStart(9)} ` +
                    `${median(results.map((r) => r.firstFrameMs)).toFixed(0).padStart(8)}`);
    }
}

main().catch((error) => {
    console.error("web-frame-rate:", error);
    browser.closeBrowser().finally(() => process.exit(1));
});
