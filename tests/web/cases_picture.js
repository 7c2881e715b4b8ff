// The visitor's own picture (pictures.js makes them): chosen or dropped, the
// figure wears it as the desktop program run with --picture on the same file
// draws it, whether the program's reader took it or the browser decoded it
// (a PNG, a V5-header BMP); a picture neither can read changes nothing and
// says why; "Original picture" puts the skin back; a lost and restored
// context keeps the picture. One case, so that the desktop and the browser
// start once. The site's memory of the picture is in cases_site.js.
"use strict";

const { makePictures, givePicture, pictureAnswer } = require("./pictures");

// The reader's message for a file cut short inside its headers.
const cutShortMessage = "Image file conversion error.";

const cases = {
    async own_picture_matches_desktop(ctx) {
        const { check, outFile, comparePictures, driver } = ctx;
        const dir = require("path").dirname(outFile("x"));
        const files = makePictures(ctx.desktopProgram, dir);
        ctx.step("shoot the desktop program with --picture");
        const desktop = outFile("desktop");
        ctx.desktopShot(desktop, [], { picture: files.bmp });
        const desktopPixels = driver.rgbPixels(desktop);
        const page = await ctx.openPage();
        await page.waitForFrames(5);
        await page.shootCanvas(outFile("original"));
        const original = driver.rgbPixels(outFile("original"));
        const times = [];

        // The figure wears `file` (given `how`) as the desktop does, from the
        // first frame the page reports for it on.
        const wears = async (name, answer, timed = true) => {
            check(answer.error === null && answer.name === name,
                  `${name}: not worn: ${JSON.stringify(answer)}`);
            if (timed) times.push(`${name} ${answer.shownMs.toFixed(0)} ms`);
            await page.waitForFrames(3);
            const shot = outFile(name.replace(/\W/g, "-"));
            await page.shootCanvas(shot);
            const result = comparePictures(driver.rgbPixels(shot), desktopPixels);
            console.log(`${name}: ${(100 * result.share).toFixed(3)} % of pixels differ from the desktop's ${ctx.boxText(result.box)}`);
            check(result.share <= ctx.maxDifferingShare,
                  `${name}: page and desktop --picture differ in ${(100 * result.share).toFixed(3)} % of pixels ` +
                  `${ctx.boxText(result.box)}; see ${shot} and ${desktop}`);
            return shot;
        };

        ctx.step("the Picture... button opens the file chooser");
        await page.evaluate(() => {
            const input = document.getElementById("picture-file");
            input.addEventListener("click", (event) => { plon.chooserOpened = true; event.preventDefault(); }, { once: true });
        });
        await page.click("#picture");
        await page.waitFor(() => plon.chooserOpened === true, undefined, 5000);

        ctx.step("choose mine.bmp");
        await givePicture(page, files.bmp, "choose");
        const worn = await wears("mine.bmp", await pictureAnswer(page, "mine.bmp"));

        ctx.step("drop a BMP cut short");
        const framesBefore = await page.evaluate(() => plon.frames);
        await givePicture(page, files.cut, "drop");
        const refused = await pictureAnswer(page, "cut-short.bmp");
        check(refused.error === cutShortMessage, `cut short: the page says ${JSON.stringify(refused.error)}, ` +
              `not the reader's "${cutShortMessage}"`);
        check(refused.status.includes(cutShortMessage) && refused.alert.includes(cutShortMessage),
              `cut short: status "${refused.status}", alert "${refused.alert}"`);
        const after = await page.waitForFrames(10);
        check(!after.ended && after.frames >= framesBefore + 10, `frames stopped after the refusal: ${JSON.stringify(after)}`);
        await page.shootCanvas(outFile("after-refusal"));
        const kept = comparePictures(driver.rgbPixels(outFile("after-refusal")), driver.rgbPixels(worn));
        check(kept.differing === 0, `the refused picture changed ${kept.differing} pixels ${ctx.boxText(kept.box)}`);

        ctx.step("Original picture");
        await page.click("#original-picture");
        await page.waitFor(() => plon.picture.name === null && /original/.test(document.getElementById("status").textContent),
                           undefined, 10000);
        await page.waitForFrames(3);
        await page.shootCanvas(outFile("original-again"));
        const back = comparePictures(driver.rgbPixels(outFile("original-again")), original);
        check(back.share <= ctx.maxDifferingShare, `"Original picture" does not bring the skin back: ` +
              `${back.differing} pixels differ ${ctx.boxText(back.box)}`);

        ctx.step("drop mine.png");
        await givePicture(page, files.png, "drop");
        const png = await pictureAnswer(page, "mine.png");
        check(png.viaBrowser, "mine.png did not go through the browser's decoding");
        await wears("mine.png", png);

        ctx.step("choose mine-v5.bmp");
        await givePicture(page, files.v5, "choose");
        const v5 = await pictureAnswer(page, "mine-v5.bmp");
        check(v5.viaBrowser && v5.status.includes("Unknown DIB file format.") && /browser decoded/.test(v5.status),
              `V5: status "${v5.status}", via the browser: ${v5.viaBrowser}`);
        check(v5.alert === "", `V5: the alert says "${v5.alert}" though the picture is worn`);
        await wears("mine-v5.bmp", v5);

        // Firefox's worker canvas may stand still after a restore (see
        // lost_graphics_come_back); there the restore is left to the main thread.
        if (!(ctx.engine === "firefox")) {
            ctx.step("lose and restore the graphics");
            await page.evaluate(() => plon.forTests.loseGraphics());
            await page.waitFor(() => plon.contextLost, null, 5000);
            await page.evaluate(() => plon.forTests.restoreGraphics());
            await page.waitFor(() => !plon.contextLost, null, 5000);
            await page.waitForFrames(5);
            await wears("mine-v5.bmp", await page.evaluate(() => plon.picture), false);
        }
        console.log(`${ctx.engine}: from choosing to the first frame that shows it: ${times.join(", ")}`);
        await ctx.nothingWentWrong(page);
    },
};

module.exports = { cases };
