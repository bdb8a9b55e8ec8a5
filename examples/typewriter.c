// A typewriter, for korun: type into the window, Backspace rubs out, Enter
// starts the next line, a click puts the caret on a line, Escape (or the
// close box) ends and prints the text on the console.
//   mkdir cache && korun examples/typewriter.c
VWin *w = vOpenWin(480, 224, "typewriter");
char text[12][57] = {{0}};  // 12 lines of up to 56 characters
int length[12] = {0}, row = 0, redraw = 1;
while (!VWin_isClose(w)) {
  if (redraw) {
    // The width that vDrawText returns puts the caret behind the line.
    vFillRect(w, 480, 224, 0, 0, vRgb8(28, 32, 44));
    for (int r = 0; r < 12; r++) {
      int width = vDrawText(w, 8, 8 + 16 * r, text[r], vRgb8(230, 230, 220));
      if (r == row) vFillRect(w, 2, 14, 9 + width, 9 + 16 * r, vRgb8(255, 200, 40));
    }
    vDrawText(w, 8, 204, "Esc ends; a click picks a line", vRgb8(120, 130, 150));
    vWait(0);
    redraw = 0;
  }
  int key = vInkey(w), click = vMouseClick(w);
  if (!key && !click) {
    vWait(15);
    continue;
  }
  if (key == VKey_Escape) break;
  if (click) {
    int line = (((click >> 15) & 32767) - 8) / 16;  // y is bits 15 to 29
    row = line < 0 ? 0 : line > 11 ? 11 : line;
  }
  if (key == VKey_Enter && row < 11) row++;
  if (key == VKey_Backspace && length[row] > 0) text[row][--length[row]] = 0;
  if (key >= 32 && key < 127 && length[row] < 56) text[row][length[row]++] = (char)key;
  redraw = 1;
}
winClose(w);
for (int r = 0; r < 12; r++)
  if (length[r]) printf("%s\n", text[r]);
