// The program's WebAssembly from its base64 text (the page's own file holds
// it so), to be handed to the program as its bytes. The browser's own decoder
// where it has one: the loop over atob's string took Chromium 5 ms.

export function bytesFromBase64(text) {
  if (typeof Uint8Array.fromBase64 === "function") return Uint8Array.fromBase64(text);   // whitespace is skipped
  var binary = atob(text);   // here too
  var bytes = new Uint8Array(binary.length);
  for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}
