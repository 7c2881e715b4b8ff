// The pictures a visitor dresses the figure in, made for the picture cases
// from the desktop program's own CornerPlon.bmp: the skin with every colour
// inverted (mine.bmp, a plain 24-bit BMP), the same as a PNG and as a BMP with
// the 124-byte V5 header (ImageMagick's own writer) that the program's reader
// refuses, and a BMP cut short inside its headers that neither the reader nor
// a browser can read. The pictures people hold, made with ImageMagick at
// test time and kept for the run (everydayPictures). And the ways in: the
// file chooser's input and a drop on the canvas, each given a File made in
// the page.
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

// A JPEG's bytes with an EXIF orientation tag put in after its start
// marker: an APP1 segment holding a little-endian TIFF header and one IFD
// with the one entry (0x0112, SHORT, 1, value), as a phone writes it.
function withOrientation(jpeg, orientation) {
    if (jpeg[0] !== 0xff || jpeg[1] !== 0xd8) throw new Error("not a JPEG");
    const tiff = Buffer.alloc(26);
    tiff.write("II*\0", 0, "latin1");
    tiff.writeUInt32LE(8, 4);            // IFD0 follows the header
    tiff.writeUInt16LE(1, 8);            // one entry
    tiff.writeUInt16LE(0x0112, 10);      // Orientation
    tiff.writeUInt16LE(3, 12);           // SHORT
    tiff.writeUInt32LE(1, 14);           // one value
    tiff.writeUInt16LE(orientation, 18); // in the entry itself
    tiff.writeUInt32LE(0, 22);           // no next IFD
    const payload = Buffer.concat([Buffer.from("Exif\0\0", "latin1"), tiff]);
    const head = Buffer.from([0xff, 0xe1, 0, 0]);
    head.writeUInt16BE(payload.length + 2, 2);
    return Buffer.concat([jpeg.subarray(0, 2), head, payload, jpeg.subarray(2)]);
}

// ImageMagick's recipe for each kind, and what the page should make of it:
// its size as shown and the size it is handed over at (null: as it is).
const everyday = [
    { name: "phone-photo.jpg", what: "a 12 MP phone photo", size: [4032, 3024], scaledTo: [2048, 1536],
      make: ["-size", "1008x756", "-seed", "7", "plasma:fractal", "-resize", "400%", "-quality", "90"] },
    { name: "screenshot.png", what: "a 4K screenshot", size: [3840, 2160], scaledTo: [2048, 1152],
      make: ["-size", "3840x2160", "gradient:#2060c0-#e0e0f0", "-fill", "#f8f8f8", "-draw", "rectangle 400,300 2400,1800",
             "-fill", "#c03030", "-draw", "rectangle 2600,300 3400,900", "-fill", "#208040", "-draw", "circle 3000,1500 3000,1900", "-depth", "8"] },
    { name: "panorama.jpg", what: "a wide panorama", size: [16000, 2000], scaledTo: [2048, 256],
      make: ["-size", "2000x250", "-seed", "3", "plasma:green-blue", "-resize", "800%", "-quality", "85"] },
    // Stored sideways, as a phone held upright stores it; the tag turns it
    // a quarter clockwise (6), upright again, as portrait-upright.jpg is.
    { name: "portrait-sideways.jpg", what: "a portrait photo stored sideways", size: [3024, 4032], scaledTo: [1536, 2048],
      orientation: 6, from: "portrait-upright.jpg", make: ["-rotate", "-90"] },
    { name: "drawing.svg", what: "an SVG drawing", size: [400, 200], scaledTo: [2048, 1024],
      text: '<svg xmlns="http://www.w3.org/2000/svg" width="400" height="200" viewBox="0 0 400 200">' +
            '<rect width="400" height="200" fill="#f0d020"/><circle cx="100" cy="100" r="80" fill="#c02060"/>' +
            '<rect x="220" y="40" width="140" height="120" fill="#2040c0"/></svg>' },
    { name: "scan.bmp", what: "a large scanned BMP", size: [3000, 2200], scaledTo: [2048, 1502],
      make: ["-size", "750x550", "-seed", "5", "plasma:wheat-sienna", "-resize", "400%", "-colors", "256", "-type", "Palette"], as: "BMP3" },
];
// The portrait's upright original: top half warm, bottom half cold.
const upright = ["-size", "756x1008", "-seed", "9", "plasma:red-yellow", "(", "-size", "756x504", "-seed", "9",
                 "plasma:blue-cyan", ")", "-geometry", "+0+504", "-composite", "-resize", "400%", "-quality", "92"];

// Makes (once per run, in dir) the pictures people hold; returns the table
// with each picture's path in `file`.
function everydayPictures(dir) {
    const made = (name) => path.join(dir, name);
    const write = (name, args, fromFile) => {
        if (fs.existsSync(made(name))) return;
        const part = made(name) + ".part";
        const as = (everyday.find((p) => p.name === name) || {}).as;
        execFileSync("/usr/bin/convert", [...(fromFile ? [made(fromFile)] : []), ...args,
                                          `${as || path.extname(name).slice(1).toUpperCase()}:${part}`]);
        fs.renameSync(part, made(name));
    };
    write("portrait-upright.jpg", upright);
    for (const picture of everyday) {
        if (picture.text !== undefined) {
            fs.writeFileSync(made(picture.name), picture.text);
        } else if (picture.orientation !== undefined) {
            if (!fs.existsSync(made(picture.name))) {
                const sideways = made(picture.name) + ".part.jpg";
                execFileSync("/usr/bin/convert", [made(picture.from), ...picture.make, "-quality", "92", sideways]);
                fs.writeFileSync(made(picture.name), withOrientation(fs.readFileSync(sideways), picture.orientation));
                fs.unlinkSync(sideways);
            }
        } else {
            write(picture.name, picture.make);
        }
    }
    return everyday.map((picture) => ({ ...picture, file: made(picture.name) }));
}

// The type a browser gives a file of this name.
function pictureType(file) {
    const types = { ".png": "image/png", ".jpg": "image/jpeg", ".svg": "image/svg+xml", ".heic": "image/heic",
                    ".bmp": "image/bmp" };
    return types[path.extname(file).toLowerCase()] || "";
}

// Gives the page the file as a visitor does: "choose" through the file
// chooser's input (the page's "Picture..." button opens it), "drop" dropped
// on the canvas. The File is made in the page from the file's bytes.
async function givePicture(page, file, how) {
    const bytes = fs.readFileSync(file).toString("base64");
    const type = pictureType(file);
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
                                                     (plon.picture.name === n && plon.picture.shownMs !== null)), name, 30000);
    return page.evaluate(() => ({ ...plon.picture, status: document.getElementById("status").textContent,
                                  alert: document.getElementById("picture-problem").textContent }));
}

module.exports = { makePictures, everydayPictures, givePicture, pictureAnswer };
