// The page's basic cases: what it shows, that it runs from disk and from a
// server, its pictures against the desktop program's, its keys, and how it
// ends. Each case gets the runner's context (see page_test.js).
"use strict";

const fs = require("fs");
const http = require("http");

const canvasWidth = 620;
const canvasHeight = 320;

const cases = {
    // The title, the 620 x 320 canvas (its pixels and its box on the page),
    // frames that keep coming, and nothing gone wrong.
    async canvas_and_title(ctx) {
        const { check } = ctx;
        const page = await ctx.openPage();
        const title = await page.evaluate(() => document.title);
        check(title === "(not yet) Dancing Plon - v1.0", `title is "${title}"`);
        const canvas = await page.evaluate(() => {
            const c = document.getElementById("canvas"), box = c.getBoundingClientRect();
            return { width: c.width, height: c.height, boxWidth: box.width, boxHeight: box.height };
        });
        check(canvas.width === canvasWidth && canvas.height === canvasHeight,
              `canvas is ${canvas.width} x ${canvas.height} pixels`);
        check(canvas.boxWidth === canvasWidth && canvas.boxHeight === canvasHeight,
              `canvas shows at ${canvas.boxWidth} x ${canvas.boxHeight} on the page`);
        const state = await page.waitForFrames(30);
        check(!state.ended, "the program ended on its own");
        const keys = await page.evaluate(() => document.getElementById("keys").textContent);
        for (const word of ["Shift", "wireframe", "arrow keys", "Esc"])
            check(keys.includes(word), `the key table does not mention ${word}`);
        // WebGL reports a GL call it refuses on the console.
        await ctx.nothingWentWrong(page);
    },

    // The same file from a plain web server: it needs nothing beside itself.
    async runs_from_a_web_server(ctx) {
        const server = http.createServer((request, response) => {
            if (request.url === "/favicon.ico") {   // browsers ask; the page has none, and a 404 is logged
                response.writeHead(204);
                response.end();
                return;
            }
            const found = request.url.split("?")[0] === "/dancing-plon.html";
            response.writeHead(found ? 200 : 404, { "Content-Type": "text/html" });
            response.end(found ? fs.readFileSync(ctx.pageFile) : "");
        });
        await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
        try {
            const page = await ctx.openPage({ url: `http://127.0.0.1:${server.address().port}/dancing-plon.html${ctx.query}` });
            const state = await page.waitForFrames(30);
            ctx.check(!state.ended,
                      `the program ended: ${await page.evaluate(() => document.getElementById("status").textContent)}`);
            await ctx.nothingWentWrong(page);
        } finally {
            server.close();
        }
    },

    async default_view_matches_desktop(ctx) {
        await ctx.matchesDesktop(await ctx.openPage(), [], []);
    },

    async wireframe_matches_desktop(ctx) {
        await ctx.matchesDesktop(await ctx.openPage(), ["p"], ["p"]);
    },

    // L without Shift (as Caps Lock types it: key "L", shiftKey false) does
    // nothing, keys being case-sensitive and Caps Lock not Shift; Shift+L
    // starts the left arm, which the viewer sees on the right of the figure,
    // and nothing else moves.
    async shift_l_raises_arm(ctx) {
        const { check, outFile, comparePictures, driver } = ctx;
        const page = await ctx.openPage();
        await page.waitForFrames(5);
        await page.shootCanvas(outFile("before"));
        await page.press("L");
        await page.waitForFrames(60);
        await page.shootCanvas(outFile("after-l"));
        const before = driver.rgbPixels(outFile("before"));
        const afterL = comparePictures(before, driver.rgbPixels(outFile("after-l")));
        check(afterL.differing === 0, `L without Shift changed ${afterL.differing} pixels`);

        await page.press("L", { shift: true });
        await page.waitForFrames(150);   // 0.3 degrees a frame: 45 degrees up
        await page.shootCanvas(outFile("after-shift-l"));
        const raised = comparePictures(before, driver.rgbPixels(outFile("after-shift-l")));
        const box = raised.box;
        console.log(`Shift+L changed ${raised.differing} pixels ${ctx.boxText(box)}`);
        check(raised.differing > 300, `Shift+L changed only ${raised.differing} pixels`);
        // The left arm hangs right of the trunk's middle (x 285 on the canvas)
        // and rises from the shoulder (y about 105); the legs, floor and head stay.
        check(box.left >= 290 && box.top >= 60 && box.bottom <= 200,
              `the change reaches beyond the left arm: ${ctx.boxText(box)}`);
    },

    // Escape: the status line says it, no more frames come, the last running
    // frame stays on the canvas at its size with nothing over it, later keys
    // change nothing, and nothing went wrong on the way.
    async escape_ends_with_status_1(ctx) {
        const { check, outFile, comparePictures, driver } = ctx;
        const page = await ctx.openPage();
        await page.waitForFrames(5);
        // The figure stands still, so every running frame looks like this one.
        await page.shootCanvas(outFile("running"));
        await page.press("Escape");
        await page.waitFor(() => plon.ended, undefined, 5000);
        const framesAtEnd = await page.evaluate(() => plon.frames);
        await page.shootCanvas(outFile("at-end"));
        await page.press("p");   // keys after the end change nothing
        await ctx.sleep(500);
        await page.shootCanvas(outFile("later"));
        const after = await page.evaluate(() => ({
            frames: plon.frames, status: plon.exitStatus,
            line: document.getElementById("status").textContent,
            width: document.getElementById("canvas").width, height: document.getElementById("canvas").height,
            failureShown: !document.getElementById("failure").hidden &&
                getComputedStyle(document.getElementById("failure")).display !== "none",
            failure: document.getElementById("failure").textContent,
        }));
        check(after.status === 1, `exit status ${after.status}`);
        check(/exit status 1 \(Escape\)/.test(after.line) && /Reload/.test(after.line),
              `status line: "${after.line}"`);
        check(after.frames === framesAtEnd, `${after.frames - framesAtEnd} frames after Escape`);
        check(after.width === canvasWidth && after.height === canvasHeight,
              `canvas is ${after.width} x ${after.height} after Escape`);
        check(!after.failureShown, `the failure box shows after Escape: ${JSON.stringify(after.failure)}`);
        const running = driver.rgbPixels(outFile("running"));
        const kept = comparePictures(running, driver.rgbPixels(outFile("at-end")));
        check(kept.differing === 0,
              `the canvas after Escape is not the last running frame: ${kept.differing} pixels differ ` +
              `${ctx.boxText(kept.box)}; see ${outFile("running")} and ${outFile("at-end")}`);
        const still = comparePictures(running, driver.rgbPixels(outFile("later")));
        check(still.differing === 0, `the canvas changed after the end in ${still.differing} pixels ` +
              `${ctx.boxText(still.box)}; see ${outFile("later")}`);
        check(still.litA > 1000, `the canvas is blank (${still.litA} pixels lit)`);
        await ctx.nothingWentWrong(page);
    },

    // The page built without its picture: the reader's message and status 2
    // on the page, where the canvas was, and no frame.
    async missing_picture_shows_status_2(ctx) {
        const page = await ctx.openPage();
        await page.waitFor(() => plon.ended, undefined, 10000);
        const shown = await page.evaluate(() => ({
            frames: plon.frames, status: plon.exitStatus,
            line: document.getElementById("status").textContent,
            failure: document.getElementById("failure").hidden ? null : document.getElementById("failure").textContent,
        }));
        ctx.check(shown.status === 2, `exit status ${shown.status}`);
        ctx.check(shown.frames === 0, `${shown.frames} frames drawn`);
        ctx.check(/exit status 2/.test(shown.line), `status line: "${shown.line}"`);
        ctx.check(shown.failure !== null && shown.failure.includes("Error: Failed to open DIB file CornerPlon.bmp."),
                  `over the canvas: ${JSON.stringify(shown.failure)}`);
    },
};

module.exports = { cases };
