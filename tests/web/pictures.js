// The pictures a visitor dresses the figure in, made for the picture cases
// from the desktop program's own CornerPlon.bmp: the skin with every colour
// inverted (mine.bmp, a plain 24-bit BMP), the same as a PNG and as a BMP with
// the 124-byte V5 header (ImageMagick's own writer) that the program's reader
// refuses, and a BMP cut short inside its headers that neither the reader nor
// a browser can read. And the ways in: the file chooser's input and a drop on
// the canvas, each given a File made in the page.
"use strict";

const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");

function makePictures(desktopProgram, dir) {
    const skin = fs.readFileSync(path.join(path.dirname(desktopProgram), "CornerPlon.bmp"));
    const pixelsAt = skin.readUInt32LE(10);
    if (skin.readUInt32LE(14) !== 40 || skin.readUInt16LE(28) !== 24)
        throw new Error("CornerPlon.bmp is not the 24-bit BMP the fixtures start from");
    const mine = Buffer.from(skin);
    for (let i = pixelsAt; i < mine.length; i++)
        mine[i] = 255 - mine[i];
    const files = {
        bmp: path.join(dir, "mine.bmp"), png: path.join(dir, "mine.png"),
        v5: path.join(dir, "mine-v5.bmp"), cut: path.join(dir, "cut-short.bmp"),
    };
    fs.writeFileSync(files.bmp, mine);
    fs.writeFileSync(files.cut, mine.subarray(0, 40));   // the information header ends at byte 54
    execFileSync("/usr/bin/convert", [files.bmp, files.png]);
    execFileSync("/usr/bin/convert", [files.bmp, `BMP:${files.v5}`]);
    if (fs.readFileSync(files.v5).readUInt32LE(14) !== 124)
        throw new Error("ImageMagick did not write the V5 header the case needs");
    return files;
}

// Gives the page the file as a visitor does: "choose" through the file
// chooser's input (the page's "Picture..." button opens it), "drop" dropped
// on the canvas. The File is made in the page from the file's bytes.
async function givePicture(page, file, how) {
    const bytes = fs.readFileSync(file).toString("base64");
    const type = /\.png$/.test(file) ? "image/png" : "image/bmp";
    await page.evaluate((b64, name, type, how) => {
        const raw = atob(b64), bytes = new Uint8Array(raw.length);
        for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
        const transfer = new DataTransfer();
        transfer.items.add(new File([bytes], name, { type }));
        if (how === "choose") {
            const input = document.getElementById("picture-file");
            input.files = transfer.files;
            input.dispatchEvent(new Event("change", { bubbles: true }));
        } else {
            const canvas = document.getElementById("canvas");
            const over = new DragEvent("dragover", { bubbles: true, cancelable: true, dataTransfer: transfer });
            canvas.dispatchEvent(over);
            if (!over.defaultPrevented) throw new Error("the canvas does not take a file dragged over it");
            canvas.dispatchEvent(new DragEvent("drop", { bubbles: true, cancelable: true, dataTransfer: transfer }));
        }
        return true;
    }, bytes, path.basename(file), type, how);
}

// Waits until the page has answered for the file named: worn (and its first
// frame drawn) or refused. Returns plon.picture and the two lines.
async function pictureAnswer(page, name) {
    await page.waitFor((n) => !plon.picture.busy && (plon.picture.error !== null ||
                                                     (plon.picture.name === n && plon.picture.shownMs !== null)), name, 20000);
    return page.evaluate(() => ({ ...plon.picture, status: document.getElementById("status").textContent,
                                  alert: document.getElementById("picture-problem").textContent }));
}

module.exports = { makePictures, givePicture, pictureAnswer };
