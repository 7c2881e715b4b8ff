// The browser's decoding of a visitor's picture, for one the program's reader
// does not take: turned upright, scaled to fit pictureMaxSide, laid over
// black and written as a 24-bit BMP (bmp_file.js).
import { bmpFile } from "./bmp_file.js";

// The largest side handed over: the largest texture WebGL 2 promises on
// every device (the program refuses larger ones too), and finer than any
// level the figure samples, even full screen on a 4K display. A 12 MP
// photo becomes 2048 x 1536: 9 MB for the reader, where the full one
// would take 36 MB and show no more.
export var pictureMaxSide = 2048;

// The size a picture of width x height is handed over at: as it is, or
// scaled down (a drawing, `vector`, scaled either way) to pictureMaxSide on
// its longer side, keeping its shape.
function fittedSize(width, height, vector) {
  var longer = Math.max(width, height);
  if (longer <= pictureMaxSide && !vector) return { width: width, height: height };
  return width >= height
    ? { width: pictureMaxSide, height: Math.max(1, Math.round(height * pictureMaxSide / width)) }
    : { width: Math.max(1, Math.round(width * pictureMaxSide / height)), height: pictureMaxSide };
}

// The picture as the browser shows it (an <img>, EXIF orientation applied),
// for its size; null where the browser cannot show it.
function showInImage(file, vector) {
  // A drawing shows only as what it is; a file may come without its type.
  var blob = vector && !/^image\/svg/.test(file.type) ? new Blob([file], { type: "image/svg+xml" }) : file;
  return new Promise(function (resolve) {
    var url = URL.createObjectURL(blob), image = new Image();
    image.onload = function () { resolve({ image: image, url: url }); };
    image.onerror = function () { URL.revokeObjectURL(url); resolve(null); };
    image.src = url;
  });
}

// The browser's decoding, without colour management, turned upright,
// scaled to fittedSize with the browser's best filter and laid over black
// (where the picture is transparent), as a 24-bit BMP file. Resolves to
// { bmp, size, scaledTo } (scaledTo null when not scaled), or null where
// the browser cannot read the picture. A BMP's size is known from its
// header (`bmpSize`, and it has no orientation); any other picture's is
// the browser's own, from an <img>.
export function decodeInBrowser(file, bmpSize) {
  if (typeof createImageBitmap !== "function") return Promise.resolve(null);
  var vector = /^image\/svg/.test(file.type) || /\.svgz?$/i.test(file.name || "");
  var shown = bmpSize ? Promise.resolve({ image: null, url: null, size: bmpSize }) : showInImage(file, vector);
  return shown.then(function (shown) {
    if (shown === null) return null;
    var image = shown.image;
    var size = shown.size || { width: image.naturalWidth, height: image.naturalHeight };
    if (size.width < 1 || size.height < 1) size = { width: pictureMaxSide, height: pictureMaxSide };
    var target = fittedSize(size.width, size.height, vector);
    var options = { imageOrientation: "from-image", colorSpaceConversion: "none", premultiplyAlpha: "none" };
    if (target.width !== size.width || target.height !== size.height) {
      options.resizeWidth = target.width;
      options.resizeHeight = target.height;
      options.resizeQuality = "high";
    }
    // From the file itself, so that the browser may decode a large photo
    // at the smaller size; a drawing (SVG) only from the <img>.
    var made = createImageBitmap(vector ? image : file, options).catch(function (error) {
      if (image === null) throw error;
      return createImageBitmap(image, options);
    });
    var done = function () { if (shown.url !== null) URL.revokeObjectURL(shown.url); };
    made.then(done, done);
    return made.then(function (bitmap) {
      var surface = typeof OffscreenCanvas === "function" ? new OffscreenCanvas(target.width, target.height)
        : Object.assign(document.createElement("canvas"), { width: target.width, height: target.height });
      var context = surface.getContext("2d", { willReadFrequently: true });
      context.fillStyle = "#000";
      context.fillRect(0, 0, target.width, target.height);
      context.imageSmoothingQuality = "high";
      context.drawImage(bitmap, 0, 0, target.width, target.height);   // the size asked for, whatever came
      bitmap.close();
      var rgba = context.getImageData(0, 0, target.width, target.height).data;
      var scaled = target.width !== size.width || target.height !== size.height;
      return { bmp: bmpFile(rgba, target.width, target.height), size: size, scaledTo: scaled ? target : null };
    });
  }).catch(function () { return null; });
}

// Why the browser could not read a file, in a visitor's words.
export function unreadableBy(file) {
  var kind = /^image\/(heic|heif)$/.test(file.type) || /\.hei[cf]$/i.test(file.name || "") ? "HEIC" : null;
  if (kind !== null)
    return "this browser cannot open " + kind + " pictures; save it as a JPEG or PNG and choose that.";
  return "this browser cannot open it as a picture (it is damaged, or of a kind this browser does not show).";
}
