// The status line: how the program runs, then what became of the last
// picture chosen, if anything did, until another is chosen (with the
// picture's alert line below it).

var statusText = "", pictureNote = "";

export function showStatus(text) {
  statusText = text;
  document.getElementById("status").textContent = text + (pictureNote ? " " + pictureNote : "");
}

// What became of a picture: in the status line, and `problem` in the alert.
export function notePicture(note, problem) {
  pictureNote = note;
  document.getElementById("picture-problem").textContent = problem || "";
  showStatus(statusText);
}
