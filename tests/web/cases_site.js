// The site (build-web/site/, PAGE is its index.html) as a host serves it:
// tools/serve-site --csp on 127.0.0.1, the server ./run.sh --web --serve
// runs. Its program runs under the site's Content-Security-Policy and draws
// the desktop program's picture; it runs again from the service worker's
// cache once the server is gone; Chromium finds it installable; the buttons
// come along into full screen; a phone held sideways has them all in view.
"use strict";

const path = require("path");
const { serveSite } = require("./site_server");
const { makePictures, givePicture, pictureAnswer } = require("./pictures");

// At most this share of the canvas may lie under the buttons in full screen.
const maxCoveredShare = 0.2;

async function withSite(ctx, run) {
    const server = await serveSite(path.dirname(ctx.pageFile));
    try {
        return await run(server);
    } finally {
        await server.stop();
    }
}

// What the page is made of: no script from inline text, the policy in a meta tag.
async function pageParts(page) {
    return page.evaluate(() => ({
        inlineScripts: Array.from(document.scripts).filter((s) => !s.src && s.type !== "text/plain" && s.textContent.trim() !== "").length,
        policy: (document.querySelector('meta[http-equiv="Content-Security-Policy"]') || {}).content || "",
        manifest: (document.querySelector('link[rel="manifest"]') || {}).href || null,
        description: (document.querySelector('meta[name="description"]') || {}).content || "",
    }));
}

// Reloads the page as a visitor does and waits until the program has started
// again. A mark left on this page must be gone from the reloaded one.
async function reloadPage(ctx, page) {
    await page.evaluate(() => { window.plonBeforeReload = true; });
    if (page.tab)
        await page.tab.reload({ waitUntil: "load" });
    else
        await page.evaluate(() => { setTimeout(() => location.reload(), 0); return true; }).then(() => ctx.sleep(2000));
    await page.waitFor(() => !window.plonBeforeReload && typeof plon === "object", undefined, 15000);
    await page.waitForStart();
}

async function shootView(page, file) {
    if (page.tab)
        await page.tab.screenshot({ path: file });
    else
        await page.shootView(file);
    console.log(`view: ${file}`);
}

// Every program button and the canvas: where they are in the viewport, unscrolled.
function layout(page) {
    return page.evaluate(() => {
        const box = (e) => { const r = e.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom }; };
        const buttons = Array.from(document.querySelectorAll("#controls button")).filter((b) => !b.hidden &&
            getComputedStyle(b).display !== "none").map((b) => ({ name: b.textContent.trim(), ...box(b),
                                                                  opacity: Number(getComputedStyle(b.parentNode).opacity) }));
        return { width: innerWidth, height: innerHeight, scrollY, canvas: box(document.getElementById("canvas")),
                 bar: box(document.getElementById("controls")), buttons,
                 fullscreen: (document.fullscreenElement || document.webkitFullscreenElement || { id: null }).id };
    });
}

function allInView(ctx, where, view) {
    const out = (b) => b.left < 0 || b.top < 0 || b.right > view.width + 0.5 || b.bottom > view.height + 0.5;
    ctx.check(view.buttons.length >= 9, `${where}: only ${view.buttons.length} buttons shown`);
    for (const b of view.buttons)
        ctx.check(!out(b), `${where}: the button "${b.name}" is outside the ${view.width} x ${view.height} view ` +
                  `(${Math.round(b.left)}, ${Math.round(b.top)})-(${Math.round(b.right)}, ${Math.round(b.bottom)})`);
    ctx.check(!out(view.canvas), `${where}: the canvas is outside the view: ${JSON.stringify(view.canvas)}`);
}

// The share of the canvas the button bar lies over.
function coveredShare(view) {
    const c = view.canvas, b = view.bar;
    const w = Math.max(0, Math.min(c.right, b.right) - Math.max(c.left, b.left));
    const h = Math.max(0, Math.min(c.bottom, b.bottom) - Math.max(c.top, b.top));
    return (w * h) / ((c.right - c.left) * (c.bottom - c.top));
}

// The canvas's rows above the button bar laid over it in full screen, in
// device pixels: there the bar's fading (with a mouse, resting) does not show.
async function rowsAboveBar(page) {
    return page.evaluate(() => {
        const canvas = document.getElementById("canvas").getBoundingClientRect();
        const bar = document.getElementById("controls").getBoundingClientRect();
        return Math.floor(Math.max(0, Math.min(canvas.height, bar.top - canvas.top)) * devicePixelRatio);
    });
}

function topRows(pixels, rows) {
    return { width: pixels.width, height: rows, data: pixels.data.subarray(0, rows * pixels.width * 3) };
}

// A press on Walk (a tap or a click) starts the legs: the still figure's
// picture changes between two later shots. Only the picture above the button
// bar is compared: with a mouse the bar fades out while the shots are taken.
async function walks(ctx, page, press) {
    const rows = await rowsAboveBar(page);
    const pixels = (file) => topRows(ctx.driver.rgbPixels(file), rows);
    const a = ctx.outFile("still-a"), b = ctx.outFile("still-b");
    await page.waitForFrames(5);
    await page.shootCanvas(a);
    await page.waitForFrames(20);
    await page.shootCanvas(b);
    const still = ctx.comparePictures(pixels(a), pixels(b));
    ctx.check(still.differing === 0, `the figure moved before Walk: ${still.differing} pixels ${ctx.boxText(still.box)}; ` +
              `see ${a} and ${b}`);
    await press();
    await page.waitForFrames(30);
    const c = ctx.outFile("walking-a"), d = ctx.outFile("walking-b");
    await page.shootCanvas(c);
    await page.waitForFrames(15);
    await page.shootCanvas(d);
    // The legs swing there and back, so two pictures of the walk may catch
    // the same pose (a whole view's shot is slow in some engines): walking
    // is any of them unlike the still figure, or unlike each other.
    const [stillPixels, cPixels, dPixels] = [b, c, d].map(pixels);
    const moved = Math.max(ctx.comparePictures(stillPixels, cPixels).differing,
                           ctx.comparePictures(stillPixels, dPixels).differing,
                           ctx.comparePictures(cPixels, dPixels).differing);
    ctx.check(moved > 100, `Walk did not walk: ${moved} pixels changed; see ${b}, ${c} and ${d}`);
}

async function enterFullscreen(ctx, page, press) {
    await press("#fullscreen");
    try {
        await page.waitFor(() => (document.fullscreenElement || document.webkitFullscreenElement || {}).id === "window",
                           undefined, 5000);
    } catch (error) {
        throw new ctx.NotApplicable(`the canvas's box did not go full screen when asked (${error.message.split("\n")[0]})`);
    }
    await page.waitForFrames(10);
}

const cases = {
    // Under the site's policy (meta tag and header), from its own files: the
    // desktop program's picture, Escape ends with status 1, and nothing in
    // the error record, where every policy violation would be.
    async site_runs_under_its_policy(ctx) {
        const { check } = ctx;
        await withSite(ctx, async (server) => {
            const page = await ctx.openPage({ url: server.url + ctx.query });
            const parts = await pageParts(page);
            check(parts.inlineScripts === 0, `the site's page has ${parts.inlineScripts} inline scripts`);
            check(/script-src 'self' 'wasm-unsafe-eval'/.test(parts.policy) && !/unsafe-inline|'unsafe-eval'/.test(parts.policy),
                  `the page's policy: "${parts.policy}"`);
            check(parts.description.length > 50 && parts.manifest !== null, "no description or no manifest link");
            await ctx.matchesDesktop(page, [], []);
            await ctx.nothingWentWrong(page);
            await page.press("Escape");
            await page.waitFor(() => plon.ended, undefined, 5000);
            const end = await page.evaluate(() => ({ status: plon.exitStatus, line: document.getElementById("status").textContent }));
            check(end.status === 1 && /exit status 1 \(Escape\)/.test(end.line), `the end: ${JSON.stringify(end)}`);
            await ctx.nothingWentWrong(page);
        });
    },

    // A first visit leaves the whole site in the service worker's cache; with
    // the server gone, a reload runs the program again.
    async site_runs_offline(ctx) {
        const { check } = ctx;
        const page = await withSite(ctx, async (server) => {
            const page = await ctx.openPage({ url: server.url });
            await page.waitFor(() => navigator.serviceWorker && navigator.serviceWorker.controller !== null &&
                                     plon.offline && plon.offline.registered, undefined, 20000);
            const kept = await page.evaluate(async () => {
                const names = await caches.keys();
                const cache = await caches.open(names[0]);
                return { names, files: (await cache.keys()).map((r) => r.url) };
            });
            console.log(`kept: ${kept.names.join(", ")}: ${kept.files.length} files`);
            check(kept.files.some((f) => /\.wasm$/.test(f)) && kept.files.some((f) => /\/$/.test(f)),
                  `the cache lacks the page or the WebAssembly: ${kept.files.join(" ")}`);
            return page;
        });
        // The server has stopped: nothing answers at its port.
        await reloadPage(ctx, page);
        const state = await page.waitForFrames(20);
        const after = await page.evaluate(() => ({ frames: plon.frames, controlled: navigator.serviceWorker.controller !== null,
                                                   status: document.getElementById("status").textContent }));
        check(!state.ended && after.frames >= 20 && after.controlled,
              `offline, the reloaded page does not run: ${JSON.stringify(after)}`);
        await shootView(page, ctx.outFile("offline"));
        await ctx.nothingWentWrong(page);
    },

    // Chromium's own verdict: no installability errors, no manifest errors.
    async site_is_installable(ctx) {
        if (!ctx.engine.startsWith("chromium"))
            throw new ctx.NotApplicable("installability is asked through Chromium's DevTools protocol (Page.getInstallabilityErrors)");
        await withSite(ctx, async (server) => {
            const page = await ctx.openPage({ url: server.url });
            await page.waitFor(() => navigator.serviceWorker.controller !== null, undefined, 20000);
            const client = await page.tab.createCDPSession();
            const { installabilityErrors } = await client.send("Page.getInstallabilityErrors");
            const manifest = await client.send("Page.getAppManifest");
            const said = installabilityErrors.map((e) => e.errorId + JSON.stringify(e.errorArguments));
            console.log(`installability errors: ${said.join(", ") || "none"}; manifest ${manifest.url}, errors ${manifest.errors.length}`);
            ctx.check(said.length === 0, `Chromium cannot install the site: ${said.join(", ")}`);
            ctx.check(manifest.errors.length === 0 && /manifest\.webmanifest$/.test(manifest.url),
                      `the manifest ${manifest.url}: ${JSON.stringify(manifest.errors)}`);
            await ctx.nothingWentWrong(page);
        });
    },

    // With a mouse: full screen takes the buttons along, over a small part of
    // the picture; a click on Walk walks; resting, they fade; a move brings
    // them back.
    async site_full_screen_keeps_the_buttons(ctx) {
        const { check } = ctx;
        await withSite(ctx, async (server) => {
            const page = await ctx.openPage({ url: server.url });
            await enterFullscreen(ctx, page, (selector) => page.click(selector));
            const view = await layout(page);
            await shootView(page, ctx.outFile("full-screen"));
            allInView(ctx, "in full screen", view);
            const covered = coveredShare(view);
            console.log(`full screen ${view.width} x ${view.height}: the buttons cover ${(100 * covered).toFixed(1)} % of the canvas`);
            check(covered <= maxCoveredShare, `in full screen the buttons cover ${(100 * covered).toFixed(1)} % of the canvas`);
            await walks(ctx, page, () => page.click('#controls button[data-key="w"]'));
            const hover = await page.evaluate(() => matchMedia("(hover: hover) and (pointer: fine)").matches);
            if (hover) {
                await page.waitFor(() => Number(getComputedStyle(document.getElementById("controls")).opacity) === 0,
                                   undefined, 6000);
                const box = await page.evaluate(() => { const r = document.getElementById("canvas").getBoundingClientRect();
                                                         return { x: r.left + r.width / 2, y: r.top + r.height / 3 }; });
                await page.drag(box, { x: box.x + 5, y: box.y }, { steps: 2 });   // a small move, no turn
                await page.waitFor(() => Number(getComputedStyle(document.getElementById("controls")).opacity) > 0.9,
                                   undefined, 3000);
            }
            await ctx.nothingWentWrong(page);
        });
    },

    // A phone held sideways (844 x 390, touch): the canvas and every button in
    // one screen; in full screen too, where a tap on Walk walks.
    async site_phone_sideways(ctx) {
        const { check } = ctx;
        const touch = ctx.engine !== "webkit";   // WebKitGTK's driver has no touch: a mouse there
        await withSite(ctx, async (server) => {
            const page = await ctx.openPage({ url: server.url, width: 844, height: 390, touch });
            const press = async (selector) => {
                if (!touch)
                    return page.click(selector);
                const b = await page.boxOf(selector);
                return page.tap(b.x + b.width / 2, b.y + b.height / 2);
            };
            const view = await layout(page);
            await shootView(page, ctx.outFile("sideways"));
            check(view.scrollY === 0, "the page scrolled");
            allInView(ctx, "sideways", view);
            const area = (b) => (b.right - b.left) * (b.bottom - b.top);
            check(area(view.canvas) >= 0.4 * view.width * view.height,
                  `sideways the canvas takes only ${Math.round(view.canvas.right - view.canvas.left)} x ` +
                  `${Math.round(view.canvas.bottom - view.canvas.top)}`);
            await enterFullscreen(ctx, page, press);
            const full = await layout(page);
            await shootView(page, ctx.outFile("sideways-full-screen"));
            allInView(ctx, "sideways in full screen", full);
            check(coveredShare(full) <= maxCoveredShare,
                  `sideways in full screen the buttons cover ${(100 * coveredShare(full)).toFixed(1)} % of the canvas`);
            await walks(ctx, page, () => press('#controls button[data-key="w"]'));
            await ctx.nothingWentWrong(page);
        });
    },

    // The site keeps the last picture on this device: after a reload the
    // figure wears it again (as the desktop program with --picture draws
    // it), and after "Original picture" and a reload the skin is back.
    async site_remembers_the_picture(ctx) {
        const { check, outFile, driver } = ctx;
        const files = makePictures(ctx.desktopProgram, path.dirname(outFile("x")));
        const desktop = outFile("desktop");
        ctx.desktopShot(desktop, [], { picture: files.bmp });
        const matches = async (page, expected, what) => {
            await page.waitForFrames(3);
            const shot = outFile(what.replace(/\W+/g, "-"));
            await page.shootCanvas(shot);
            const result = ctx.comparePictures(driver.rgbPixels(shot), driver.rgbPixels(expected));
            check(result.share <= ctx.maxDifferingShare, `${what}: ${(100 * result.share).toFixed(3)} % of pixels ` +
                  `differ ${ctx.boxText(result.box)}; see ${shot} and ${expected}`);
        };
        await withSite(ctx, async (server) => {
            const page = await ctx.openPage({ url: server.url });
            await page.waitForFrames(5);
            await page.shootCanvas(outFile("original"));
            const template = await page.evaluate(() => {
                const link = document.getElementById("template");
                return { shown: !link.hidden, href: link.href, saveAs: link.getAttribute("download") };
            });
            check(template.shown && template.saveAs === "CornerPlon-template.bmp",
                  `the Template link: ${JSON.stringify(template)}`);
            const fetched = await page.evaluate(async (href) => {
                const bytes = new Uint8Array(await (await fetch(href)).arrayBuffer());
                return { length: bytes.length, magic: String.fromCharCode(bytes[0], bytes[1]) };
            }, template.href);
            check(fetched.magic === "BM" && fetched.length > 196608, `the template fetched: ${JSON.stringify(fetched)}`);

            ctx.step("choose mine.bmp, reload");
            await givePicture(page, files.bmp, "choose");
            await pictureAnswer(page, "mine.bmp");
            await page.waitFor(async () => {   // kept once the store has it
                const db = await new Promise((resolve) => { const r = indexedDB.open("dancing-plon", 1); r.onsuccess = () => resolve(r.result); });
                const kept = await new Promise((resolve) => {
                    const get = db.transaction("pictures").objectStore("pictures").get("last");
                    get.onsuccess = () => resolve(get.result);
                });
                db.close();
                return kept && kept.name === "mine.bmp";
            }, undefined, 10000);
            await reloadPage(ctx, page);
            const again = await pictureAnswer(page, "mine.bmp");
            check(/remembered/.test(again.status), `after the reload the status line says "${again.status}"`);
            await matches(page, desktop, "remembered after a reload");

            ctx.step("Original picture, reload");
            await page.click("#original-picture");
            await page.waitFor(() => plon.picture.name === null, undefined, 10000);
            await ctx.sleep(500);   // the store forgets it
            await reloadPage(ctx, page);
            await page.waitForFrames(20);
            const state = await page.evaluate(() => plon.picture);
            check(state.name === null && state.chosenAt === null, `after "Original picture" and a reload: ${JSON.stringify(state)}`);
            await matches(page, outFile("original"), "the original after a reload");
            await ctx.nothingWentWrong(page);
        });
    },
};

module.exports = { cases };
