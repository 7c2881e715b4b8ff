// The visitor's own picture (pictures.js makes them): chosen or dropped, the
// figure wears it as the desktop program run with --picture on the same file
// draws it, whether the program's reader took it or the browser decoded it
// (a PNG, a V5-header BMP); a picture neither can read changes nothing and
// says why; "Original picture" puts the skin back; a lost and restored
// context keeps the picture. One case, so that the desktop and the browser
// start once. The pictures people hold (a 12 MP photo, a 4K screenshot, a
// panorama, a portrait photo stored sideways, an SVG, a large BMP, a HEIC
// the browser cannot open) each worn or refused without ending anything,
// and a program whose memory runs out keeps its figure. The site's memory of
// the picture is in cases_site.js.
"use strict";

const fs = require("fs");
const path = require("path");
const { makePictures, everydayPictures, givePicture, pictureAnswer } = require("./pictures");

// The page and the desktop wearing the same photo: pixels that differ by
// more than the comparison's tolerance, at most this share. (Each scales the
// photo with a filter of its own.)
const photoMaxDifferingShare = 0.005;
// What the program holds once it wears a picture, beyond its levels (the
// picture at its sides' nearest powers of two, and a third more): the
// program's own state and the skin file in its memory.
const heapInUseMarginBytes = 2 * 1024 * 1024;

function levelBytes([width, height]) {
    const nearest = (side) => {
        let power = 1;
        while (power * 2 <= side) power *= 2;
        return side - power < power * 2 - side ? power : power * 2;
    };
    const first = nearest(width) * nearest(height) * 3;
    return first + first / 3;
}

// Where the pictures people hold are made, once for the run (every engine's
// cases share them).
function everydayDir(ctx) {
    const dir = path.join(path.dirname(ctx.outFile("x")), "everyday");
    fs.mkdirSync(dir, { recursive: true });
    return dir;
}

// A file the browser cannot open as a picture: a HEIC's first box, as an
// iPhone writes it, and nothing of a picture after it.
function makeHeic(dir) {
    const file = path.join(dir, "iphone-photo.heic");
    const box = Buffer.alloc(24);
    box.writeUInt32BE(24, 0);
    box.write("ftypheic", 4, "latin1");
    box.write("mif1heic", 16, "latin1");
    fs.writeFileSync(file, Buffer.concat([box, Buffer.alloc(4000, 0x5a)]));
    return file;
}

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


// Every kind in the table worn (scaled where it is larger than the texture
// needs, turned upright where its EXIF says), the frames going on; the
// program's memory bounded by what it wears and not growing with more of
// the same; the photo worn as the desktop wears it.
cases.everyday_pictures_are_worn = async (ctx) => {
    const { check, outFile, comparePictures, driver } = ctx;
    ctx.step("make the pictures");
    const dir = everydayDir(ctx);
    const pictures = everydayPictures(dir);
    const page = await ctx.openPage();
    await page.waitForFrames(5);
    const times = [];
    let heapAfterPhoto = null;
    for (const [i, picture] of pictures.entries()) {
        ctx.step(`wear ${picture.what} (${picture.name})`);
        const before = await page.evaluate(() => plon.frames);
        await givePicture(page, picture.file, i % 2 ? "drop" : "choose");
        const worn = await pictureAnswer(page, picture.name);
        check(worn.error === null && worn.name === picture.name,
              `${picture.what}: not worn: ${worn.error}; status "${worn.status}"`);
        const size = worn.size && [worn.size.width, worn.size.height];
        const scaledTo = worn.scaledTo && [worn.scaledTo.width, worn.scaledTo.height];
        check(String(size) === String(picture.size) && String(scaledTo) === String(picture.scaledTo),
              `${picture.what}: shown as ${size}, handed over at ${scaledTo}; expected ${picture.size}, ${picture.scaledTo}`);
        if (picture.scaledTo)
            check(worn.status.includes(`${picture.size.join(" x ")}, scaled to ${picture.scaledTo.join(" x ")}`),
                  `${picture.what}: the status line does not say it was scaled: "${worn.status}"`);
        const after = await page.waitForFrames(10);
        check(!after.ended && after.frames >= before + 10, `${picture.what}: the frames stopped: ${JSON.stringify(after)}`);
        const memory = await page.evaluate(() => plon.memory);
        const bound = levelBytes(picture.scaledTo || picture.size) + heapInUseMarginBytes;
        check(memory.heapInUseBytes <= bound, `${picture.what}: the program holds ${memory.heapInUseBytes} bytes ` +
              `after wearing it, more than its levels and ${heapInUseMarginBytes} (${bound})`);
        times.push(`${picture.name} ${worn.shownMs.toFixed(0)} ms`);
        console.log(`${picture.what}: ${worn.status}; program memory ${(memory.heapBytes / 1048576).toFixed(1)} MB, ` +
                    `${(memory.heapInUseBytes / 1048576).toFixed(1)} MB in use`);
        await page.shootCanvas(outFile(picture.name.replace(/\W/g, "-")));
        if (picture.name === "phone-photo.jpg") heapAfterPhoto = memory.heapBytes;
    }

    ctx.step("the sideways portrait is worn as the upright one");
    await givePicture(page, path.join(dir, "portrait-upright.jpg"), "choose");
    await pictureAnswer(page, "portrait-upright.jpg");
    await page.waitForFrames(3);
    await page.shootCanvas(outFile("portrait-upright-jpg"));
    const turned = comparePictures(driver.rgbPixels(outFile("portrait-sideways-jpg")),
                                   driver.rgbPixels(outFile("portrait-upright-jpg")));
    check(turned.share <= ctx.maxDifferingShare, `the portrait stored sideways is not worn as the upright one: ` +
          `${(100 * turned.share).toFixed(3)} % of pixels differ ${ctx.boxText(turned.box)}`);

    ctx.step("a HEIC the browser cannot open");
    const framesBefore = await page.evaluate(() => plon.frames);
    await page.shootCanvas(outFile("before-heic"));
    await givePicture(page, makeHeic(dir), "drop");
    const heic = await pictureAnswer(page, "iphone-photo.heic");
    check(/cannot open HEIC pictures/.test(heic.error || "") && heic.alert.includes("HEIC"),
          `HEIC: the page says "${heic.error}" (alert "${heic.alert}"), not that the browser cannot open HEIC pictures`);
    const afterHeic = await page.waitForFrames(10);
    check(!afterHeic.ended && afterHeic.frames >= framesBefore + 10, `HEIC: the frames stopped`);
    await page.shootCanvas(outFile("after-heic"));
    const kept = comparePictures(driver.rgbPixels(outFile("after-heic")), driver.rgbPixels(outFile("before-heic")));
    check(kept.differing === 0, `HEIC: the refused picture changed ${kept.differing} pixels ${ctx.boxText(kept.box)}`);

    // The heap keeps the most it ever took (the file, the decoded picture
    // and the levels at once, laid out as the allocator could), so it may
    // grow over the first few; after them, ten more take nothing new, and
    // what stays in use is the picture's levels alone (checked above).
    ctx.step("the photo again and again: the program's memory stays as it was");
    const photo = pictures.find((p) => p.name === "phone-photo.jpg");
    const wearPhoto = async (rounds) => {
        for (let round = 0; round < rounds; round++) {
            await givePicture(page, photo.file, round % 2 ? "drop" : "choose");
            const again = await pictureAnswer(page, photo.name);
            check(again.error === null, `the photo, worn again: ${again.error}`);
        }
        return page.evaluate(() => plon.memory);
    };
    const settled = (await wearPhoto(3)).heapBytes;
    const afterTen = await wearPhoto(10);
    console.log(`the program's memory: ${(heapAfterPhoto / 1048576).toFixed(1)} MB after the photo first, ` +
                `${(settled / 1048576).toFixed(1)} MB after three more, ${(afterTen.heapBytes / 1048576).toFixed(1)} MB ` +
                `after ten more, ${(afterTen.heapInUseBytes / 1048576).toFixed(1)} MB of it in use`);
    // A picture kept by mistake would hold its levels each time: ten of them
    // 160 MB. Less than one picture's levels of growth is the allocator's
    // layout (none here so far in any engine).
    const photoLevels = levelBytes(photo.scaledTo);
    check(afterTen.heapBytes - settled < photoLevels && afterTen.heapInUseBytes <= photoLevels + heapInUseMarginBytes,
          `wearing the photo ten times more, the program's memory grew from ${settled} bytes to ${afterTen.heapBytes}, ` +
          `${afterTen.heapInUseBytes} of it in use (one photo's levels: ${photoLevels})`);
    await page.waitForFrames(3);
    const pagePhoto = outFile("photo-again");
    await page.shootCanvas(pagePhoto);

    // The photo, and the portrait stored sideways (turned by the page's
    // browser and by the desktop's own EXIF reader).
    const sideways = pictures.find((p) => p.orientation !== undefined);
    for (const [picture, pageShot] of [[photo, pagePhoto], [sideways, outFile("portrait-sideways-jpg")]]) {
        ctx.step(`the desktop program wears ${picture.name} as the page does`);
        const desktop = outFile(`desktop-${picture.name.replace(/\W/g, "-")}`);
        ctx.desktopShot(desktop, [], { picture: picture.file });
        const same = comparePictures(driver.rgbPixels(pageShot), driver.rgbPixels(desktop));
        console.log(`${picture.name}: page and desktop differ in ${(100 * same.share).toFixed(3)} % of pixels ${ctx.boxText(same.box)}`);
        check(same.share <= photoMaxDifferingShare, `${picture.name}: page and desktop --picture differ in ` +
              `${(100 * same.share).toFixed(3)} % of pixels ${ctx.boxText(same.box)}; see ${pageShot} and ${desktop}`);
    }
    console.log(`${ctx.engine}: from choosing to the first frame that shows it: ${times.join(", ")}`);
    await ctx.nothingWentWrong(page);
};

// The program's memory made too small for a photo on purpose (its page is
// built with a low ceiling): the reader says "Out of memory.", the figure
// keeps its picture and the frames go on; a small picture is still worn.
cases.out_of_memory_keeps_the_figure = async (ctx) => {
    const { check, outFile, comparePictures, driver } = ctx;
    const photo = everydayPictures(everydayDir(ctx)).find((p) => p.name === "phone-photo.jpg");
    const small = makePictures(ctx.desktopProgram, path.dirname(outFile("x"))).bmp;
    const page = await ctx.openPage();
    await page.waitForFrames(5);
    await page.shootCanvas(outFile("before"));
    const before = await page.evaluate(() => plon.frames);
    ctx.step("wear the photo with too little memory");
    await givePicture(page, photo.file, "choose");
    const refused = await pictureAnswer(page, photo.name);
    check(refused.error === "Out of memory." && refused.status.includes("Out of memory."),
          `the photo: the page says "${refused.error}" (status "${refused.status}"), not the reader's "Out of memory."`);
    const after = await page.waitForFrames(10);
    check(!after.ended && after.frames >= before + 10, `the frames stopped after running out of memory: ${JSON.stringify(after)}`);
    await page.shootCanvas(outFile("after"));
    const kept = comparePictures(driver.rgbPixels(outFile("after")), driver.rgbPixels(outFile("before")));
    check(kept.differing === 0, `running out of memory changed ${kept.differing} pixels ${ctx.boxText(kept.box)}`);
    ctx.step("a small picture is still worn");
    await givePicture(page, small, "drop");
    const worn = await pictureAnswer(page, "mine.bmp");
    check(worn.error === null, `mine.bmp after running out of memory: ${worn.error}`);
    await ctx.nothingWentWrong(page);
};

module.exports = { cases };
