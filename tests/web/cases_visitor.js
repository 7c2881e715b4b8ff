// The page for every visitor: any screen width and density, touch and mouse
// through the buttons and drags, the browser's own keys, honest failures
// (no WebGL 2, lost graphics), the status line's figures and accessibility.
// Each case gets the runner's context (checks.js) and runs in every engine
// that can do what it needs; what an engine cannot do is said, not skipped
// silently.
"use strict";

const fs = require("fs");
const path = require("path");

// Where things are on the canvas in its 620 x 320 CSS box, default view.
const legsTop = 150;              // the hips; the legs and feet are below
const trunkMiddle = 285;          // the left arm hangs to the right of it, the right arm to the left
const armRows = { top: 60, bottom: 200 };

const stillFrames = 6;            // frames for a key's effect to show and the floor's lag to settle

// The middle of an element, in CSS pixels of the viewport.
async function centreOf(page, selector) {
    const box = await page.boxOf(selector);
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

async function shoot(ctx, page, name) {
    await page.shootCanvas(ctx.outFile(name));
    return ctx.driver.rgbPixels(ctx.outFile(name));
}

function samePicture(ctx, a, b, what) {
    const result = ctx.comparePictures(a, b);
    ctx.check(result.differing === 0,
              `${what}: ${result.differing} pixels differ, within x ${result.box.left}..${result.box.right}, ` +
              `y ${result.box.top}..${result.box.bottom}`);
}

// The pixels that changed from `a` to `b`, at least `least` of them.
function changed(ctx, a, b, least, what) {
    const result = ctx.comparePictures(a, b);
    ctx.check(result.differing >= least, `${what}: only ${result.differing} pixels changed`);
    return result.box;
}

// The rows of the viewport table that this engine can emulate; the others
// are named in the output.
async function openOrSay(ctx, browser, viewport) {
    try {
        return await browser.open(ctx.pageUrl, viewport);
    } catch (error) {
        if (!(error instanceof ctx.NotApplicable)) throw error;
        console.log(`${viewport.name}: not applicable in ${ctx.engine}: ${error.message}`);
        return null;
    }
}

const viewports = [
    { name: "phone, portrait", width: 390, height: 844, dpr: 3, touch: true },
    { name: "phone, landscape", width: 844, height: 390, dpr: 3, touch: true },
    { name: "tablet", width: 820, height: 1180, dpr: 2, touch: true },
    { name: "desktop", width: 1280, height: 800, dpr: 1, touch: false },
    { name: "desktop, high density", width: 1280, height: 800, dpr: 2, touch: false },
    { name: "narrowest window", width: 320, height: 640, dpr: 1, touch: false },
];

// After the graphics came back while walking: the walk goes on, only the
// legs moving, and once settled the picture is the desktop's default view.
// The legs swing there and back, so two pictures either side of a turn can be
// alike: the walk goes on if any of a few later ones differs.
async function walksOnAndSettlesAsTheDesktop(ctx, page) {
    ctx.step("see the walk go on");
    await page.waitForFrames(10);
    const a = await shoot(ctx, page, "walking-after-restore");
    let legs = null;
    for (let attempt = 0; attempt < 3 && legs === null; attempt++) {
        await page.waitForFrames(7);
        const result = ctx.comparePictures(a, await shoot(ctx, page, "walking-later"));
        if (result.differing >= 50) legs = result.box;
    }
    ctx.check(legs !== null, "the legs did not move after the restore");
    ctx.check(legs.top >= legsTop, `after the restore, pixels changed above the legs: y from ${legs.top}`);

    ctx.step("settle and compare with the desktop");
    await page.press("w");   // the legs settle to rest
    await page.waitForFrames(90);
    await ctx.matchesDesktop(page, [], []);
}

const cases = {
    // Nothing scrolls sideways; the canvas box fits the viewport at 620:320
    // (620 x 320 where there is room); the drawing buffer is the box in
    // device pixels; every control fits, and is a finger's size on touch screens.
    async viewports_fit(ctx) {
        const browser = await ctx.launch();
        let measured = 0;
        for (const viewport of viewports) {
            const page = await openOrSay(ctx, browser, viewport);
            if (page === null) continue;
            await page.waitForFrames(stillFrames);
            const seen = await page.evaluate(() => {
                const canvas = document.getElementById("canvas"), box = canvas.getBoundingClientRect();
                const buttons = Array.from(document.querySelectorAll("#controls button:not([hidden])"), (button) => {
                    const r = button.getBoundingClientRect();
                    return { label: button.textContent, left: r.left, right: r.right, width: r.width, height: r.height };
                });
                return {
                    innerWidth, ratio: devicePixelRatio, scrollWidth: document.documentElement.scrollWidth,
                    box: { left: box.left, right: box.right, width: box.width, height: box.height },
                    buffer: { width: canvas.width, height: canvas.height }, buttons,
                };
            });
            const where = `${viewport.name} (${viewport.width} x ${viewport.height} at ${viewport.dpr}x)`;
            console.log(`${where}: box ${seen.box.width.toFixed(1)} x ${seen.box.height.toFixed(1)}, ` +
                        `buffer ${seen.buffer.width} x ${seen.buffer.height}`);
            ctx.check(seen.ratio === viewport.dpr, `${where}: devicePixelRatio is ${seen.ratio}`);
            ctx.check(seen.scrollWidth <= seen.innerWidth,
                      `${where}: the page is ${seen.scrollWidth} px wide in a ${seen.innerWidth} px viewport`);
            ctx.check(seen.box.left >= 0 && seen.box.right <= seen.innerWidth,
                      `${where}: the canvas box spans x ${seen.box.left}..${seen.box.right}`);
            ctx.check(Math.abs(seen.box.width / seen.box.height - 620 / 320) < 0.01,
                      `${where}: the canvas box is ${seen.box.width} x ${seen.box.height}, not 620:320`);
            if (viewport.width >= 652)
                ctx.check(seen.box.width === 620 && seen.box.height === 320,
                          `${where}: the canvas box is ${seen.box.width} x ${seen.box.height}, not 620 x 320`);
            for (const side of ["width", "height"]) {
                const wanted = Math.round(seen.box[side] * viewport.dpr);
                ctx.check(Math.abs(seen.buffer[side] - wanted) <= 1,
                          `${where}: drawing buffer ${side} ${seen.buffer[side]}, box times devicePixelRatio ${wanted}`);
            }
            for (const button of seen.buttons) {
                ctx.check(button.left >= 0 && button.right <= seen.innerWidth,
                          `${where}: button "${button.label}" spans x ${button.left}..${button.right}`);
                if (viewport.touch)
                    ctx.check(button.width >= 44 && button.height >= 44,
                              `${where}: button "${button.label}" is ${button.width} x ${button.height}`);
            }
            await page.close();
            measured++;
        }
        if (measured === 0)
            throw new ctx.NotApplicable("no viewport of the table can be set up");
    },

    // A tap on a button gives the program what its key gives. Where the result
    // stands still the pictures are the same; walking and the arms change the
    // pixels where the legs and that arm are; quit ends with status 1.
    async taps_match_keys(ctx) {
        const browser = await ctx.launch();
        const page = await browser.open(ctx.pageUrl, { width: 800, height: 600, dpr: 1, touch: true });
        const tap = async (key) => {
            const at = await centreOf(page, `#controls button[data-key="${key}"]`);
            await page.tap(at.x, at.y);
            await page.waitForFrames(stillFrames);
        };
        const press = async (key, shift = false) => {
            await page.press(key, { shift });
            await page.waitForFrames(stillFrames);
        };
        await page.waitForFrames(stillFrames);
        const start = await shoot(ctx, page, "start");

        // The still results: tapped, undone by key, then keyed.
        const undo = { p: "p", ArrowLeft: "ArrowRight", ArrowUp: "ArrowDown" };
        for (const key of Object.keys(undo)) {
            await tap(key);
            const tapped = await shoot(ctx, page, `tap-${key}`);
            changed(ctx, start, tapped, 500, `the ${key} button`);
            await press(undo[key]);
            samePicture(ctx, start, await shoot(ctx, page, `undo-${key}`), `${undo[key]} after the ${key} button`);
            await press(key);
            samePicture(ctx, tapped, await shoot(ctx, page, `key-${key}`), `the ${key} key against its button`);
            await press(undo[key]);
        }

        // Walking moves the legs only; a second tap lets them settle to rest.
        await tap("w");
        await page.waitForFrames(30);
        const legs = changed(ctx, start, await shoot(ctx, page, "walking"), 100, "the walk button");
        ctx.check(legs.top >= legsTop, `walking changed pixels above the legs: y from ${legs.top}`);
        await tap("w");
        await page.waitForFrames(90);
        samePicture(ctx, start, await shoot(ctx, page, "walk-settled"), "the legs after the second walk tap");

        // Each arm button moves that arm only (the figure's left arm is on the
        // viewer's right); a second tap stops it where it is.
        let before = start;
        for (const arm of [{ key: "L", right: true }, { key: "R", right: false }]) {
            await tap(arm.key);
            await page.waitForFrames(60);
            const raised = await shoot(ctx, page, `arm-${arm.key}`);
            const box = changed(ctx, before, raised, 100, `the ${arm.key} button`);
            ctx.check(box.top >= armRows.top && box.bottom <= armRows.bottom &&
                      (arm.right ? box.left >= trunkMiddle : box.right <= trunkMiddle),
                      `the ${arm.key} button changed pixels beyond that arm: x ${box.left}..${box.right}, ` +
                      `y ${box.top}..${box.bottom}`);
            await tap(arm.key);
            before = await shoot(ctx, page, `arm-${arm.key}-stopped`);
        }

        await tap("Escape");
        const end = await page.evaluate(() => ({ status: plon.exitStatus, failure: !document.getElementById("failure").hidden }));
        ctx.check(end.status === 1, `the quit button: exit status ${end.status}`);
        ctx.check(!end.failure, "the quit button: the failure box shows");
        await ctx.nothingWentWrong(page);
        await browser.close();
    },

    // Holding a turn button repeats like a held key; dragging across the
    // canvas turns and tilts by one step per 30 CSS pixels, by finger or mouse.
    async hold_and_drag_turn_the_view(ctx) {
        const browser = await ctx.launch();
        const page = await browser.open(ctx.pageUrl, { width: 800, height: 600, dpr: 1, touch: true });
        await page.waitForFrames(stillFrames);
        const start = await shoot(ctx, page, "start");
        const middle = await centreOf(page, "#canvas");
        const drags = [
            { what: "a finger dragged 95 px right", by: { x: 95, y: 0 }, touch: true, undo: ["ArrowLeft", 3] },
            { what: "a mouse dragged 65 px up", by: { x: 0, y: -65 }, touch: false, undo: ["ArrowDown", 2] },
            { what: "a finger dragged 40 px left and 70 px down", by: { x: -40, y: 70 }, touch: true,
              undo: ["ArrowRight", 1, "ArrowUp", 2] },
        ];
        for (const drag of drags) {
            await page.drag(middle, { x: middle.x + drag.by.x, y: middle.y + drag.by.y }, { touch: drag.touch, steps: 12 });
            await page.waitForFrames(stillFrames);
            changed(ctx, start, await shoot(ctx, page, "dragged"), 500, drag.what);
            for (let i = 0; i < drag.undo.length; i += 2)
                for (let n = 0; n < drag.undo[i + 1]; n++)
                    await page.press(drag.undo[i]);
            await page.waitForFrames(stillFrames);
            samePicture(ctx, start, await shoot(ctx, page, "drag-undone"),
                        `${drag.what}, then ${drag.undo.join(" ")} presses`);
        }

        const button = await centreOf(page, '#controls button[data-key="ArrowLeft"]');
        await page.touchHold(button.x, button.y, 1200);
        await page.press("ArrowRight");
        await page.waitForFrames(stillFrames);
        // One step back from a single step would be the start again.
        changed(ctx, start, await shoot(ctx, page, "held"), 500, "holding turn left for 1.2 s, then one step right");
        // GLUT would cancel the touches from a passive listener, which the
        // browser refuses on its console.
        await ctx.nothingWentWrong(page);
        await browser.close();
    },

    // At devicePixelRatio 2 the page draws 1240 x 640 device pixels, and they
    // match the desktop window resized to 1240 x 640.
    async high_density_matches_desktop(ctx) {
        const browser = await ctx.launch();
        const page = await browser.open(ctx.pageUrl, { width: 800, height: 600, dpr: 2, touch: false });
        await ctx.matchesDesktop(page, [], [], { width: 1240, height: 640 });
        await browser.close();
    },

    // The keys the program has no use for stay the browser's: Tab reaches the
    // buttons and shows where it is, PageDown and Home scroll, Space presses
    // the focused button. Escape still quits, cleanly.
    async browser_keys_stay_the_browsers(ctx) {
        const browser = await ctx.launch();
        const page = await browser.open(ctx.pageUrl, { width: 700, height: 400, dpr: 1, touch: false });
        await page.waitForFrames(stillFrames);
        const filled = await shoot(ctx, page, "filled");
        const where = () => page.evaluate(() => ({
            scrollY, frames: plon.frames,
            focused: document.activeElement.getAttribute("data-key"),
            outline: getComputedStyle(document.activeElement).outlineStyle,
        }));

        await page.press("PageDown");
        await ctx.sleep(300);
        const down = await where();
        ctx.check(down.scrollY > 0, "PageDown did not scroll the page");
        await page.press("Home");
        await ctx.sleep(300);
        ctx.check((await where()).scrollY === 0, "Home did not scroll back");

        const order = ["w", "L", "R", "p"];
        for (const key of order) {
            await page.press("Tab");
            const now = await where();
            ctx.check(now.focused === key, `Tab reached ${now.focused}, expected the ${key} button`);
            ctx.check(now.outline !== "none", `the focused ${key} button shows no focus ring`);
        }
        await page.press(" ");   // the focused button: wireframe
        await page.waitForFrames(stillFrames);
        const wire = ctx.comparePictures(filled, await shoot(ctx, page, "space-on-wireframe"));
        ctx.check(wire.differing > 1000, `Space on the wireframe button changed ${wire.differing} pixels`);

        const framesBefore = (await where()).frames;
        await page.waitForFrames(stillFrames);
        ctx.check((await where()).frames > framesBefore, "the frames stopped");
        const last = await shoot(ctx, page, "before-escape");
        await page.press("Escape");
        await page.waitFor(() => plon.ended, null, 5000);
        await ctx.sleep(300);
        const end = await page.evaluate(() => ({ status: plon.exitStatus, failure: !document.getElementById("failure").hidden }));
        ctx.check(end.status === 1, `Escape: exit status ${end.status}`);
        ctx.check(!end.failure, "Escape: the failure box shows");
        const after = await shoot(ctx, page, "after-escape");
        const kept = ctx.comparePictures(last, after);
        ctx.check(kept.share <= ctx.maxDifferingShare && kept.litB > 1000,
                  `the canvas did not keep the last picture: ${kept.differing} pixels differ, ${kept.litB} lit`);
        await ctx.nothingWentWrong(page);
        await browser.close();
    },

    // The frames per second on the status line agree with the frames the page
    // drew over the same time: each figure covers the time since the one
    // before, so each is held against the frames counted between the two
    // moments the line changed (a 3 s average would disagree with a 1 s figure
    // whenever a loaded machine stalls the page for a moment).
    async status_line_counts_frames(ctx) {
        const browser = await ctx.launch();
        const page = await browser.open(ctx.pageUrl, { width: 800, height: 600, dpr: 1, touch: false });
        const first = await page.evaluate(() => document.getElementById("status").textContent);
        ctx.check(!/frames\/s/.test(first) || (await page.evaluate(() => performance.now() - plon.firstFrameAt)) >= 1000,
                  `a figure before a full second of drawing: "${first}"`);
        await page.evaluate(() => {
            const line = document.getElementById("status");
            window.statusChanges = [];
            new MutationObserver(() => window.statusChanges.push({ at: performance.now(), frames: plon.frames,
                                                                   line: line.textContent }))
                .observe(line, { childList: true, characterData: true, subtree: true });
        });
        await ctx.sleep(4500);
        const changes = await page.evaluate(() => window.statusChanges);
        const figure = /^Running: (\d+) frames\/s, (\d+\.\d\d) ms of work per frame\.$/;
        let compared = 0;
        for (let i = 1; i < changes.length; i++) {
            const shown = figure.exec(changes[i].line);
            ctx.check(shown !== null, `status line: "${changes[i].line}"`);
            if (shown === null || !figure.test(changes[i - 1].line)) continue;
            const counted = (changes[i].frames - changes[i - 1].frames) * 1000 / (changes[i].at - changes[i - 1].at);
            console.log(`status line ${shown[1]} frames/s; counted ${counted.toFixed(1)} frames/s`);
            ctx.check(Math.abs(Number(shown[1]) - counted) <= Math.max(3, 0.1 * counted),
                      `the status line says ${shown[1]} frames/s; the page drew ${counted.toFixed(1)} a second then`);
            compared++;
        }
        ctx.check(compared >= 2, `only ${compared} figures to compare in 4.5 s: ${JSON.stringify(changes.map((c) => c.line))}`);
        await browser.close();
    },

    // With WebGL 2 turned off the page says so where the canvas was, and what
    // to do; the program does not start, so there is no exit status. (WebKit
    // can only turn WebGL off as a whole.)
    async no_webgl2_says_so(ctx) {
        const browser = await ctx.launch({ webgl2: false });
        const page = await browser.open(ctx.pageUrl, { width: 800, height: 600, dpr: 1, touch: false });
        await ctx.sleep(500);
        const seen = await page.evaluate(() => ({
            notStarted: plon.notStarted, status: plon.exitStatus, frames: plon.frames, contexts: plon.contexts,
            message: document.getElementById("unsupported").hidden ? null : document.getElementById("unsupported").textContent,
            failure: !document.getElementById("failure").hidden,
            line: document.getElementById("status").textContent,
        }));
        ctx.check(seen.message !== null && /needs WebGL 2/.test(seen.message) &&
                  /hardware acceleration/.test(seen.message) && /update the\s+browser/.test(seen.message),
                  `in the canvas's place: ${JSON.stringify(seen.message)}`);
        ctx.check(!/Reload|TypeError/.test(seen.message + seen.line), `the page says: "${seen.message}" / "${seen.line}"`);
        ctx.check(seen.notStarted !== null, "plon.notStarted records no reason");
        // The program learnt it from its own context: none was made, on any thread.
        ctx.check(seen.contexts === 0, `${seen.contexts} WebGL contexts were made`);
        ctx.check(seen.status === null && seen.frames === 0 && !seen.failure,
                  `exit status ${seen.status}, ${seen.frames} frames, failure box ${seen.failure ? "shown" : "hidden"}`);
        await ctx.nothingWentWrong(page);
        await browser.close();
    },

    // The graphics taken away while walking: drawing pauses and the status
    // line says so; given back, the figure walks on, and settled it matches
    // the desktop's default view again.
    async lost_graphics_come_back(ctx) {
        ctx.step("open the page");
        const browser = await ctx.launch();
        const page = await browser.open(ctx.pageUrl, { width: 800, height: 600, dpr: 1, touch: false });
        ctx.step("walk");
        await page.press("w");
        await page.waitForFrames(20);
        ctx.step("lose the graphics");
        await page.evaluate(() => plon.forTests.loseGraphics());
        await page.waitFor(() => plon.contextLost, null, 5000);
        const lost = await page.evaluate(() => ({ frames: plon.frames, line: document.getElementById("status").textContent }));
        await ctx.sleep(500);
        const still = await page.evaluate(() => plon.frames);
        ctx.check(still === lost.frames, `${still - lost.frames} frames while the graphics were lost`);
        ctx.check(/Paused/.test(lost.line) && /graphics/.test(lost.line), `status line while lost: "${lost.line}"`);

        ctx.step("restore the graphics");
        await page.evaluate(() => plon.forTests.restoreGraphics());
        await page.waitFor(() => !plon.contextLost && plon.contextRestores === 1, null, 5000);
        if (ctx.engine === "firefox") {
            // Firefox (ESR 153) shows a worker's canvas no more after its WebGL
            // context came back, now and then (once in 1 to 50 restores): from
            // then on the tab's main thread gets no animation frames, the
            // canvas on screen stands still and input and screenshots wait
            // for a paint that never comes, while the worker draws on. A
            // 30-line page that only clears a transferred canvas in a worker
            // does the same; on the main thread it held for 120 restores. So
            // in Firefox's worker what the page does is checked (drawing goes
            // on, nothing went wrong), and the pictures and keys after the
            // restore are checked in firefox-main.
            ctx.step("see the drawing go on");
            await page.waitForFrames(30);
        } else {
            await walksOnAndSettlesAsTheDesktop(ctx, page);
        }
        // The browser may say on its console that it lost the context; the
        // page itself must have met no error.
        ctx.check((await page.errors()).length === 0, `the page recorded errors: ${await page.errors()}`);
        await browser.close();
    },

    // Graphics that do not come back: the page says so and offers to start the
    // program again, which works.
    async lost_graphics_offer_a_restart(ctx) {
        ctx.step("open the page");
        const browser = await ctx.launch();
        const page = await browser.open(ctx.pageUrl, { width: 800, height: 600, dpr: 1, touch: false });
        ctx.step("lose the graphics");
        await page.evaluate(() => plon.forTests.loseGraphics());
        await page.waitFor(() => !document.getElementById("lost").hidden, null, 10000);
        const line = await page.evaluate(() => document.getElementById("status").textContent);
        ctx.check(/did not give the graphics back/.test(line), `status line: "${line}"`);
        ctx.step("start the program again");
        await page.click("#restart");
        await page.waitFor(() => typeof plon !== "undefined" && plon.frames > 5 && !plon.contextLost, null, 15000);
        await browser.close();
    },

    // axe-core finds nothing wrong on the running page, after Escape, and on
    // the page a browser without WebGL 2 sees.
    async accessibility_checks(ctx) {
        const axeSource = fs.readFileSync(path.join(path.dirname(require.resolve("axe-core")), "axe.min.js"), "utf8");
        const audit = async (page, what) => {
            const violations = await page.evaluate(async (source) => {
                if (typeof window.axe === "undefined") (0, eval)(source);
                const result = await window.axe.run(document);
                return result.violations.map((v) => `${v.id} (${v.help}): ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
            }, axeSource);
            ctx.check(violations.length === 0, `${what}: axe-core finds\n  ${violations.join("\n  ")}`);
        };
        let browser = await ctx.launch();
        const page = await browser.open(ctx.pageUrl, { width: 800, height: 600, dpr: 1, touch: false });
        await audit(page, "the running page");
        const labelled = await page.evaluate(() => ({
            canvas: document.getElementById("canvas").getAttribute("aria-label") || "",
            live: document.getElementById("status").getAttribute("role"),
        }));
        ctx.check(/figure/.test(labelled.canvas) && /floor/.test(labelled.canvas), `the canvas's text: "${labelled.canvas}"`);
        ctx.check(labelled.live === "status", `the status line's role: ${labelled.live}`);
        await page.press("Escape");
        await page.waitFor(() => plon.ended, null, 5000);
        await audit(page, "after Escape");
        await browser.close();
        browser = await ctx.launch({ webgl2: false });
        await audit(await browser.open(ctx.pageUrl, { width: 800, height: 600, dpr: 1, touch: false }), "without WebGL 2");
        await browser.close();
    },

    // With the browser's frame limit off, as on a screen faster than 60 Hz,
    // the page still draws at most 60 frames a second, and the figure walks.
    // (62 in any one second: a frame due at the start of a second may come a
    // little late, and a late one is drawn at once.) Frames are timed where
    // they are drawn: in a worker by its reports' own times, on the main
    // thread as each report arrives. Chromium only: --disable-gpu-compositing
    // lets its software compositor keep up with more than 60 a second here.
    async at_most_60_frames_a_second(ctx) {
        const browser = await ctx.launch({ chromiumFlags: ["--disable-frame-rate-limit", "--disable-gpu-vsync",
                                                           "--disable-gpu-compositing"] });
        const page = await browser.open(ctx.pageUrl, { width: 400, height: 600, dpr: 1, touch: false, beforeLoad: () => {
            window.frameTimes = [];
            const Original = window.Worker;
            window.Worker = function (...args) {
                const worker = new Original(...args);
                worker.addEventListener("message", (event) => {
                    if (event.data && event.data.type === "frames")
                        window.frameTimes.push({ at: event.data.at, frames: event.data.frames });
                });
                return worker;
            };
        } });
        await page.evaluate(() => {
            if (plon.thread !== "main") return;
            let frames = plon.frames;
            Object.defineProperty(plon, "frames", { configurable: true, enumerable: true, get: () => frames, set: (value) => {
                frames = value;
                window.frameTimes.push({ at: performance.timeOrigin + performance.now(), frames: value });
            } });
        });
        await page.press("w");
        await page.waitForFrames(10);
        await page.evaluate(() => { window.frameTimes.length = 0; });
        await ctx.sleep(3000);
        const times = await page.evaluate(() => window.frameTimes);
        // Frames drawn after report i up to report j, no more than a second apart.
        let most = 0;
        for (let i = 0, j = 0; i < times.length; i++) {
            while (j + 1 < times.length && times[j + 1].at - times[i].at <= 1000) j++;
            most = Math.max(most, times[j].frames - times[i].frames);
        }
        const total = times.length > 1 ? times[times.length - 1].frames - times[0].frames : 0;
        console.log(`at most ${most} frames in one second; ${total} in ${((times.length > 1 ? times[times.length - 1].at - times[0].at : 0) / 1000).toFixed(2)} s`);
        ctx.check(most <= 62, `${most} frames in one second, more than 62; ${total} in 3 s`);
        // Software compositing reads the main thread's canvas back every
        // frame, and the GL says so on the console: that is the browser's.
        const errors = await page.errors();
        const said = page.console().filter((line) => !/GPU stall due to ReadPixels/.test(line));
        ctx.check(errors.length === 0 && said.length === 0,
                  `errors: ${JSON.stringify(errors)}; the console says:\n  ${said.join("\n  ")}`);

        // The legs swing there and back, so two pictures either side of a turn
        // can be alike: the walk goes on if any of a few later ones differs.
        const a = await shoot(ctx, page, "unlimited-walking");
        let walked = false;
        for (let attempt = 0; attempt < 3 && !walked; attempt++) {
            await page.waitForFrames(7);
            walked = ctx.comparePictures(a, await shoot(ctx, page, "unlimited-walking-later")).differing >= 50;
        }
        ctx.check(walked, "the figure did not walk");
        await browser.close();
    },
};

module.exports = { cases };
