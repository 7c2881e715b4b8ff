// Runs one case of the web page's tests in one browser engine:
//   node page_test.js ENGINE CASE PAGE DESKTOP_PROGRAM OUT_DIR
// ENGINE is chromium, firefox or webkit (driver.js), or chromium-main:
// Chromium with the page told to run the program on its main thread
// (?thread=main), the way engines without WebGL 2 in workers run it. Every
// page whose program started is checked to run it where the engine should:
// in a worker in Chromium and Firefox, on the main thread in WebKit and
// chromium-main. firefox-main is Firefox with ?thread=main, for the lost
// graphics only. CASE is a case of cases_basic.js, cases_visitor.js,
// cases_start.js, cases_site.js or cases_picture.js. The cases
// that compare pictures hold the canvas against the desktop program's window
// (same clone, under Xvfb, desktop-shot.sh); pictures are left in OUT_DIR as
// <engine>-<case>-<name>.png. Exits 0 when the case passes, 1 when it fails
// (or the browser cannot start, or the watchdog ends it), 77 when it is not
// applicable in this engine.
//
// Each case is an async function of a context:
//   engine (as given), driver, pageFile, pageUrl (its file:// URL, with the
//   variant's query), query (the variant's query: "" or "?thread=main"),
//   desktopProgram (the desktop program's path)
//   launch(options)       driver.launch(engine, options); closed after the case
//   openPage(view)        the page (view.url, or PAGE from disk) in a browser
//                         launched once per case; view as browser.open's
//   outFile(name), desktopShot(out, xdotoolKeys, { width, height, picture }),
//   comparePictures(a, b), matchesDesktop(page, keys, xdotoolKeys, size),
//   nothingWentWrong(page), boxText(box), check(condition, message),
//   CaseFailure, NotApplicable, sleep(ms), maxDifferingShare (matchesDesktop's limit)
//   step(name)            names what the case does next ("lose the graphics"):
//                         a browser that stops answering is reported with it
"use strict";

const fs = require("fs");
const path = require("path");
const driver = require("./driver");
const checks = require("./checks");

const caseSeconds = 100;
const notApplicableStatus = 77;

const [engine, caseName, pageFile, desktopProgram, outDir] = process.argv.slice(2);

// Engine variants: the browser they start, the page's query, where the program runs.
const variants = {
    chromium: { browser: "chromium", query: "", thread: "worker" },
    "chromium-main": { browser: "chromium", query: "?thread=main", thread: "main" },
    firefox: { browser: "firefox", query: "", thread: "worker" },
    // Only for the lost graphics (see lost_graphics_come_back).
    "firefox-main": { browser: "firefox", query: "?thread=main", thread: "main" },
    webkit: { browser: "webkit", query: "", thread: "main" },
};
const variant = variants[engine];

function loadCases() {
    const all = {};
    for (const file of ["cases_basic.js", "cases_visitor.js", "cases_start.js", "cases_site.js", "cases_picture.js"]) {
        for (const [name, run] of Object.entries(require(path.join(__dirname, file)).cases)) {
            if (name in all)
                throw new Error(`case "${name}" is in two case files (${file})`);
            all[name] = run;
        }
    }
    return all;
}

const browsers = [];
const pages = [];

async function main() {
    if (variant === undefined || !caseName || !pageFile || !desktopProgram || !outDir) {
        console.error(`usage: node page_test.js {${Object.keys(variants).join("|")}} CASE PAGE DESKTOP_PROGRAM OUT_DIR`);
        process.exit(64);
    }
    const cases = loadCases();
    checks.check(caseName in cases, `no case "${caseName}"; cases: ${Object.keys(cases).join(", ")}`);
    checks.check(fs.existsSync(pageFile), `no page at ${pageFile}`);
    fs.mkdirSync(outDir, { recursive: true });
    checks.configure({ engine, caseName, desktopProgram, outDir });
    driver.startWatchdog(caseSeconds, `${engine} ${caseName}`);

    // Every browser and page of the case, to report on and close at the end.
    const launch = async (options = {}) => {
        // Chromium's switch for WebGL 2 does not reach its workers, which draw
        // WebGL 2 all the same: without WebGL 2 there means without the GPU
        // and its software stand-in, so without WebGL at all (as in WebKit).
        if (options.webgl2 === false && variant.browser === "chromium" && variant.thread === "worker")
            options = { ...options, chromiumFlags: [...(options.chromiumFlags || []),
                                                    "--disable-gpu", "--disable-software-rasterizer"] };
        const browser = await driver.launch(variant.browser, options);
        browsers.push(browser);
        const open = browser.open;
        browser.open = async (...args) => {
            const page = await open(...args);
            pages.push(page);
            const started = await page.evaluate(() => ({ frames: plon.frames, thread: plon.thread }));
            if (started.frames > 0)
                checks.check(started.thread === variant.thread,
                             `in ${engine}, the program runs ${started.thread === "main" ? "on the main thread" : `in a ${started.thread}`}, ` +
                             `not ${variant.thread === "main" ? "on the main thread" : "in a worker"}`);
            return page;
        };
        return browser;
    };
    const pageUrl = "file://" + path.resolve(pageFile) + variant.query;
    let shared = null;
    const openPage = async ({ url = pageUrl, ...view } = {}) => {
        shared = shared || await launch({ touch: view.touch });
        return shared.open(url, view);
    };
    const ctx = {
        engine, driver, pageFile, pageUrl, query: variant.query, launch, openPage, desktopProgram,
        outFile: checks.outFile, desktopShot: checks.desktopShot, comparePictures: checks.comparePictures,
        matchesDesktop: checks.matchesDesktop, nothingWentWrong: checks.nothingWentWrong, boxText: checks.boxText,
        check: checks.check, CaseFailure: checks.CaseFailure, NotApplicable: driver.NotApplicable, sleep: driver.sleep,
        maxDifferingShare: checks.maxDifferingShare, step: driver.step,
    };
    await cases[caseName](ctx);
    for (const browser of browsers)
        if (browser.version)
            console.log(`(${browser.version})`);
}

// After a failure: how each page of the case stands (pages already closed
// say nothing), and what it wrote on the console where the engine lets us read it.
async function reportPages() {
    for (const page of pages) {
        const state = await Promise.race([
            page.evaluate(() => ({
                url: location.href, frames: plon.frames, ended: plon.ended, exitStatus: plon.exitStatus,
                errors: plon.errors, status: (document.getElementById("status") || {}).textContent,
            })).catch(() => null),
            driver.sleep(5000).then(() => null),
        ]);
        if (state !== null)
            console.log(`page ${state.url}: ${state.frames} frames, ${state.ended ? `ended with ${state.exitStatus}` : "running"}; ` +
                        `status line "${state.status}"; errors ${JSON.stringify(state.errors)}`);
        const lines = page.console();
        if (lines !== null && lines.length > 0)
            console.log("page console:\n  " + lines.slice(0, 20).join("\n  "));
    }
}

async function closeAll() {
    pages.splice(0);
    for (const browser of browsers.splice(0))
        await browser.close().catch((error) => console.error(`closing ${engine}: ${error.message}`));
}

main().then(async () => {
    await closeAll();
    console.log(`ok ${engine} ${caseName}`);
    process.exit(0);
}, async (error) => {
    if (error instanceof driver.NotApplicable) {
        await closeAll();
        console.log(`not applicable in ${engine}: ${error.message}`);
        process.exit(notApplicableStatus);
    }
    await reportPages();
    await closeAll();
    const said = error instanceof checks.CaseFailure || error instanceof driver.DriverError;
    console.error(`FAIL ${engine} ${caseName}: ${said ? error.message : error.stack || error}`);
    process.exit(1);
});
