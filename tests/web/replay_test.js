// The benchmark's replay of the page's WebGL calls (bench/webgl_replay.js)
// draws the page's own picture, so that bench/web-frame-rate.sh cannot
// silently measure the page against a different frame: the page is recorded
// in Chromium (?thread=main), its canvas shot, then the replay opened in the
// same browser and its canvas shot after as many frames; the two must match
// as the page must match the desktop (checks.js), and light as many pixels.
//   node replay_test.js PAGE OUT_DIR      (NODE_PATH: the browser tests' node_modules)
"use strict";

const path = require("path");
const driver = require("./driver");
const checks = require("./checks");
const { record } = require(path.join(__dirname, "..", "..", "bench", "webgl_replay"));

const [pageFile, outDir] = process.argv.slice(2);

async function main() {
    checks.configure({ engine: "chromium-main", caseName: "replay", outDir });
    require("fs").mkdirSync(outDir, { recursive: true });
    const replayFile = path.join(outDir, "chromium-main-replay.html");
    driver.step("record the page");
    const { summary, browser, tab } = await record(pageFile, replayFile, { keepOpen: true });
    try {
        console.log(`recorded: ${summary.setupCalls + summary.firstFrameCalls} calls to the first frame, ` +
                    `${summary.laterFrameCalls} a frame after (${summary.laterFrame.join(", ")})`);
        checks.check(summary.laterFrame.some((f) => /^draw/.test(f)), "the replay's later frame draws nothing");
        driver.step("shoot the page");
        await tab.waitForFrames(10);
        const pageShot = checks.outFile("page");
        await tab.shootCanvas(pageShot);
        driver.step("open the replay");
        const replay = await browser.open(replayFile);
        await replay.waitForFrames(10);
        const replayShot = checks.outFile("replay");
        await replay.shootCanvas(replayShot);
        await checks.nothingWentWrong(replay);
        const state = await replay.evaluate(() => ({ frames: plon.frames, frameMs: plon.frameMs, first: plon.firstFrameAt }));
        checks.check(state.frames >= 10 && state.first > 0 && state.frameMs > 0,
                     `the replay's record is not the page's: ${JSON.stringify(state)}`);
        const result = checks.comparePictures(driver.rgbPixels(pageShot), driver.rgbPixels(replayShot));
        console.log(`${(100 * result.share).toFixed(3)} % of pixels differ by more than 5 % ` +
                    `(${checks.boxText(result.box)}); lit pixels: page ${result.litA}, replay ${result.litB}`);
        checks.check(result.litA > 0.05 * 620 * 320, `the page lit only ${result.litA} pixels; see ${pageShot}`);
        checks.check(result.share <= checks.maxDifferingShare,
                     `the replay and the page differ in ${(100 * result.share).toFixed(3)} % of pixels (at most ` +
                     `${(100 * checks.maxDifferingShare).toFixed(3)} %), ${checks.boxText(result.box)}; ` +
                     `see ${pageShot} and ${replayShot}`);
        checks.check(Math.abs(result.litA - result.litB) <= 0.1 * result.litA,
                     `the page lights ${result.litA} pixels, the replay ${result.litB}; see ${pageShot} and ${replayShot}`);
    } finally {
        await browser.close();
    }
}

driver.startWatchdog(60, "replay");
main().then(() => {
    console.log("ok chromium replay_draws_the_pages_picture");
    process.exit(0);
}, (error) => {
    const said = error instanceof checks.CaseFailure || error instanceof driver.DriverError;
    console.error(`FAIL chromium replay_draws_the_pages_picture: ${said ? error.message : error.stack || error}`);
    process.exit(1);
});
