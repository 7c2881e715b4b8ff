// How the page starts: it paints before the program starts, with the
// program's script held as inert text; the program makes one graphics context
// and no other; a browser without Uint8Array.fromBase64 starts it too; and
// with the program in a worker (Chromium) the main thread runs no long task
// after the first paint. Each case gets the runner's
// context (see page_test.js).
"use strict";

// What a page keeps as executable script beside the inert program: its own
// small scripts only.
const largestPageScript = 50000;

const cases = {
    // The first contentful paint comes before the page's mark for the
    // program's start, the program's text is no script the parser runs, and
    // one WebGL context is made in all, on either thread.
    async paints_before_the_program_starts(ctx) {
        const { check } = ctx;
        const page = await ctx.openPage();
        await page.waitForFrames(5);
        const seen = await page.evaluate(() => {
            const paint = performance.getEntriesByName("first-contentful-paint")[0];
            const mark = performance.getEntriesByName("plon-program-start")[0];
            const scripts = Array.from(document.scripts, (s) => ({
                id: s.id, type: s.type, length: s.text.length, startedByPage: s.getAttribute("data-started-by") === "page",
            }));
            return {
                paintsReported: typeof PerformanceObserver === "function" &&
                    (PerformanceObserver.supportedEntryTypes || []).includes("paint"),
                paint: paint ? paint.startTime : null, mark: mark ? mark.startTime : null,
                scripts, contexts: plon.contexts, frames: plon.frames, thread: plon.thread,
            };
        });
        console.log(`${ctx.engine}: first contentful paint at ${seen.paint} ms, program started at ` +
                    `${seen.mark === null ? null : seen.mark.toFixed(1)} ms, in the ${seen.thread} thread; ` +
                    `${seen.contexts} WebGL context(s)`);
        check(seen.frames >= 5, `${seen.frames} frames drawn`);
        check(seen.mark !== null, "the page set no plon-program-start mark");
        if (seen.paintsReported) {
            check(seen.paint !== null, "the browser reported no first contentful paint");
            check(seen.paint <= seen.mark,
                  `the first contentful paint (${seen.paint} ms) came after the program started (${seen.mark} ms)`);
        } else {
            console.log(`${ctx.engine} reports no paint timing: only the start's order is checked`);
        }
        // The program's script and its WebAssembly (the picture inside) in base64.
        const program = seen.scripts.filter((s) => s.id === "program" || s.id === "program-wasm");
        check(program.length === 2 && program.every((s) => s.type === "text/plain" && s.length > 50000) &&
              program.reduce((sum, s) => sum + s.length, 0) > 300000,
              `the program's text: ${JSON.stringify(program)}`);
        // On the main thread the page runs the program's text as a script of its own, after the mark.
        const running = seen.scripts.filter((s) => !program.includes(s) && !s.startedByPage && s.length > largestPageScript);
        check(running.length === 0, `scripts the parser runs are this large: ${JSON.stringify(running)}`);
        check(seen.contexts === 1, `${seen.contexts} WebGL contexts were made, not one`);
        await ctx.nothingWentWrong(page);
    },

    // A browser without Uint8Array.fromBase64 (Chromium before 140, Firefox
    // before 133, Safari before 18.2) gets the program's WebAssembly through
    // atob instead, and the program starts and draws the same. On Chromium's
    // main thread, where a script run before the page's own can take the
    // decoder away from the host.
    async starts_without_fromBase64(ctx) {
        if (ctx.engine !== "chromium-main")
            throw new ctx.NotApplicable("checked on Chromium's main thread, where the page's globals reach the program's host");
        const page = await ctx.openPage({ beforeLoad: () => { delete Uint8Array.fromBase64; } });
        const state = await page.waitForFrames(5);
        const seen = await page.evaluate(() => ({ decoder: typeof Uint8Array.fromBase64, thread: plon.thread }));
        ctx.check(seen.decoder === "undefined" && seen.thread === "main",
                  `the case did not run as meant: fromBase64 ${seen.decoder}, program on the ${seen.thread} thread`);
        ctx.check(!state.ended && state.frames >= 5, `the program did not start without fromBase64: ${JSON.stringify(state)}`);
        await ctx.matchesDesktop(page, [], []);   // and the figure is the desktop's
        await ctx.nothingWentWrong(page);
    },

    // In Chromium, with the program in its worker: no task of 50 ms or more
    // on the main thread from the first paint to 5 s after opening.
    async no_long_task_after_first_paint(ctx) {
        if (ctx.engine !== "chromium")
            throw new ctx.NotApplicable("long tasks are reported by Chromium only, and checked with the program in its worker");
        const browser = await ctx.launch();
        const page = await browser.open(ctx.pageUrl, {
            width: 800, height: 600, dpr: 1, touch: false,
            beforeLoad: () => {
                window.longTasksForTest = [];
                new PerformanceObserver((list) => {
                    for (const entry of list.getEntries())
                        window.longTasksForTest.push({ start: entry.startTime, duration: entry.duration });
                }).observe({ type: "longtask" });
            },
        });
        await page.waitFor(() => performance.now() >= 5000, undefined, 10000);
        const seen = await page.evaluate(() => ({
            paint: performance.getEntriesByName("first-contentful-paint")[0].startTime,
            tasks: window.longTasksForTest, thread: plon.thread, frames: plon.frames,
        }));
        const after = seen.tasks.filter((task) => task.start + task.duration > seen.paint);
        console.log(`first contentful paint at ${seen.paint} ms; long tasks: ${JSON.stringify(seen.tasks)}; ` +
                    `${seen.frames} frames`);
        ctx.check(seen.frames > 0, "no frame drawn in 5 s");
        ctx.check(after.length === 0, `main-thread tasks of 50 ms or more after the first paint: ${JSON.stringify(after)}`);
        await browser.close();
    },

    // On a phone, nothing on the page moves while the program starts and its
    // first frame rates show (the status line grows to two lines there), up to
    // 4 s after opening. Layout shifts are reported by Chromium only.
    async nothing_moves_while_it_starts(ctx) {
        if (!ctx.engine.startsWith("chromium"))
            throw new ctx.NotApplicable("layout shifts are reported by Chromium only");
        const browser = await ctx.launch();
        const page = await browser.open(ctx.pageUrl, {
            width: 412, height: 823, dpr: 1.75, touch: true,
            beforeLoad: () => {
                window.layoutShiftsForTest = [];
                new PerformanceObserver((list) => {
                    for (const entry of list.getEntries())
                        window.layoutShiftsForTest.push({
                            at: Math.round(entry.startTime), value: entry.value,
                            moved: entry.sources.map((source) => source.node ? source.node.id || source.node.nodeName : "?"),
                        });
                }).observe({ type: "layout-shift", buffered: true });
            },
        });
        await page.waitFor(() => performance.now() >= 4000 && /frames\/s/.test(document.getElementById("status").textContent),
                           undefined, 15000);
        const shifts = await page.evaluate(() => window.layoutShiftsForTest);
        const total = shifts.reduce((sum, shift) => sum + shift.value, 0);
        console.log(`layout shifts: ${JSON.stringify(shifts)}; in all ${total.toFixed(4)}`);
        ctx.check(shifts.length === 0, `the page moved while the program started, a layout shift of ${total.toFixed(4)} ` +
                  `in all: ${JSON.stringify(shifts)}`);
        await browser.close();
    },
};

module.exports = { cases };
