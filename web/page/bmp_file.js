// BMP files, as the program's own reader takes them: a file's size from its
// header, and a 24-bit file written from RGBA pixels.

// A BMP file's width and height from its first 26 bytes; null for a file
// that does not start as one ("BM").
export function bmpSize(head) {
  if (head.length < 26 || head[0] !== 0x42 || head[1] !== 0x4d) return null;
  var view = new DataView(head.buffer, head.byteOffset, head.byteLength);
  if (view.getUint32(14, true) === 12)   // the old core header: 16-bit sides
    return { width: view.getUint16(18, true), height: view.getUint16(20, true) };
  return { width: Math.abs(view.getInt32(18, true)), height: Math.abs(view.getInt32(22, true)) };
}

// 24-bit BMP file of RGBA pixels (top row first): bottom row first,
// blue-green-red, rows padded to 4 bytes.
export function bmpFile(rgba, width, height) {
  var rowBytes = (width * 3 + 3) & ~3, size = 54 + rowBytes * height;
  var file = new ArrayBuffer(size), view = new DataView(file), bytes = new Uint8Array(file);
  bytes[0] = 0x42; bytes[1] = 0x4d;
  view.setUint32(2, size, true);
  view.setUint32(10, 54, true);          // the pixels follow the two headers
  view.setUint32(14, 40, true);          // the common information header
  view.setInt32(18, width, true);
  view.setInt32(22, height, true);
  view.setUint16(26, 1, true);           // planes
  view.setUint16(28, 24, true);          // bits per pixel; no compression, no table
  view.setUint32(34, rowBytes * height, true);
  for (var y = 0; y < height; y++) {
    var from = (height - 1 - y) * width * 4, to = 54 + y * rowBytes;
    for (var x = 0; x < width; x++, from += 4, to += 3) {
      bytes[to] = rgba[from + 2];
      bytes[to + 1] = rgba[from + 1];
      bytes[to + 2] = rgba[from];
    }
  }
  return file;
}
