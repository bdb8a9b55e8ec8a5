/* The opcodes of the ic and the built-in calls, in one table.
 *
 * Every instruction is five 32-bit words: the opcode, then op1 to op4.
 * V(x) is the value slot of the token whose code is in operand x.
 * The numbers are fixed: the compiler computes with them (see the
 * static_asserts in ic.h), and rows stand in the order of their numbers.
 *
 * OPCODE(name, number, words, operands, effect)
 *   words: the length of the instruction group in words.
 *
 * CALL(name, number, words, id, call, minArgs, maxArgs, handler, arguments, doc)
 *   A built-in call of the language: `call` is its name in a program. It is
 *   compiled from the templates "call(%2, %4, ...)" with minArgs to maxArgs
 *   arguments, the first under the pattern ID `id`, the next under id + 1,
 *   and so on; the compiler tries them in ascending ID. The call instruction
 *   holds the result temporary in op1 and arguments 1 to 3 in op2 to op4;
 *   with more than three arguments one OpArgs follows (arguments 4 to 7),
 *   with more than seven a second (argument 8), so `words` is 5, 10 or 15.
 *   `handler` (vm/calls.h) runs the call; the executor then moves past the
 *   whole group.
 *   `arguments` names the arguments and `doc` says in one line what the
 *   call does: the prompt's help and hints and the README's table of calls
 *   are made from them.
 *
 * Adding a call: append a CALL row with the next opcode number (66 on) and
 * the next free ID (238 on), then define its handler with CALL_HANDLER in
 * one of vm/calls_*.cpp. The enum, the compiler's templates, the handler
 * table, the executor's labels and the disassembler's names follow from the
 * row; a handler named in a row but not defined fails the link.
 *
 * The includer defines OPCODE, CALL or both; a CALL left undefined reads as
 * OPCODE(name, number, words, arguments, call). Both are undefined at the
 * end.
 */
#ifndef OPCODE
#define OPCODE(name, number, words, operands, effect)
#endif
#ifndef CALL
#define CALL(name, number, words, id, call, minArgs, maxArgs, handler, arguments, doc) \
  OPCODE(name, number, words, arguments, call)
#endif

// clang-format off
OPCODE(Cpy,           0,  5, "dst src",            "V(dst) = V(src)")
OPCODE(Ceq,           1,  5, "dst a b",            "V(dst) = V(a) == V(b)")
OPCODE(Cne,           2,  5, "dst a b",            "V(dst) = V(a) != V(b)")
OPCODE(Clt,           3,  5, "dst a b",            "V(dst) = V(a) < V(b)")
OPCODE(Cge,           4,  5, "dst a b",            "V(dst) = V(a) >= V(b)")
OPCODE(Cle,           5,  5, "dst a b",            "V(dst) = V(a) <= V(b)")
OPCODE(Cgt,           6,  5, "dst a b",            "V(dst) = V(a) > V(b)")
OPCODE(Add,           7,  5, "dst a b",            "V(dst) = V(a) + V(b), wrapping")
OPCODE(Sub,           8,  5, "dst a b",            "V(dst) = V(a) - V(b), wrapping")
OPCODE(Mul,           9,  5, "dst a b",            "V(dst) = low 32 bits of V(a) * V(b)")
OPCODE(Div,          10,  5, "dst a b",            "V(dst) = V(a) / V(b), toward zero")
OPCODE(Mod,          11,  5, "dst a b",            "V(dst) = V(a) % V(b), sign of V(a)")
OPCODE(And,          12,  5, "dst a b",            "V(dst) = V(a) & V(b)")
OPCODE(Xor,          13,  5, "dst a b",            "V(dst) = V(a) ^ V(b)")
OPCODE(Shr,          14,  5, "dst a b",            "V(dst) = V(a) >> (V(b) & 31), arithmetic")
OPCODE(Inc,          15,  5, "var",                "V(var) += 1")
OPCODE(Neg,          16,  5, "dst src",            "V(dst) = 0 - V(src)")
OPCODE(Goto,         17,  5, "label target",       "pc = target")
OPCODE(Jeq,          18,  5, "label target a b",   "pc = target if V(a) == V(b)")
OPCODE(Jne,          19,  5, "label target a b",   "pc = target if V(a) != V(b)")
OPCODE(Jlt,          20,  5, "label target a b",   "pc = target if V(a) < V(b)")
OPCODE(Jge,          21,  5, "label target a b",   "pc = target if V(a) >= V(b)")
OPCODE(Jle,          22,  5, "label target a b",   "pc = target if V(a) <= V(b)")
OPCODE(Jgt,          23,  5, "label target a b",   "pc = target if V(a) > V(b)")
OPCODE(Loop,         24,  5, "label target var limit", "V(var) += 1; pc = target if V(var) < V(limit)")
OPCODE(Print,        25,  5, "src",                "print V(src) as %d and a line feed")
// The time since the run began (compiling included); also the statement "time;".
CALL(Time,           26,  5, 236, "vPrintTime",    0, 0, callTime,         "",
     "prints the seconds since the program started, as the statement time; does")
OPCODE(End,          27,  5, "",                   "end of the program")
OPCODE(Prints,       28,  5, "src",                "print the text V(src) and a line feed")
OPCODE(ArrNew,       29,  5, "arr count",          "V(arr) = new zero-filled array of V(count)")
OPCODE(ArrInit,      30,  5, "arr block number",   "copy the constant block into V(arr)")
OPCODE(ArrSet,       31,  5, "arr index value",    "V(arr)[V(index)] = V(value)")
OPCODE(ArrGet,       32,  5, "arr index dst",      "V(dst) = V(arr)[V(index)]")
OPCODE(Args,         33,  5, "arg arg arg arg",    "more arguments of the call before it; never dispatched")
// printf with the format and up to two values, then with three or four.
CALL(Printf,         34,  5, 200, "printf",        1, 3, callPrintf,       "format a1 a2",
     "formatted print with 0 to 2 values; its value is the count of characters")
CALL(Printf5,        35, 10, 203, "printf",        4, 5, callPrintf5,      "format a1 a2 a3 a4",
     "formatted print with 3 or 4 values; its value is the count of characters")
CALL(OpenWin,        36,  5, 210, "vOpenWin",      3, 3, callOpenWin,      "w h title",
     "opens a window of w x h pixels (closing the one opened before); its value is the window")
CALL(SetPix,         37, 10, 211, "vSetPix",       4, 4, callSetPix,       "win x y colour",
     "sets the pixel at x, y to colour")
CALL(Rgb8,           38,  5, 212, "vRgb8",         3, 3, callRgb8,         "r g b",
     "the colour of red, green and blue from 0 to 255")
CALL(FillRect,       39, 10, 213, "vFillRect",     6, 6, callFillRect,     "win w h x y colour",
     "fills a rectangle of w x h pixels at x, y (size before position)")
CALL(SetMode,        40,  5, 214, "vSetMode",      2, 2, callSetMode,      "win mode",
     "the drawing mode: 0 set, 1 or, 2 and, 3 xor")
CALL(DrawLine,       41, 10, 215, "vDrawLine",     6, 6, callDrawLine,     "win x0 y0 x1 y1 colour",
     "draws a line from x0, y0 to x1, y1")
CALL(FillOvalCent,   42, 10, 216, "vFillOvalCent", 6, 6, callFillOvalCent, "win cx cy rx ry colour",
     "fills an oval of radii rx, ry centred at cx, cy")
CALL(Wait,           43,  5, 217, "vWait",         1, 1, callWait,         "ms",
     "shows every window, then sleeps ms milliseconds (-1: for ever)")
CALL(Ff16Sqrt,       44,  5, 218, "vFf16Sqrt",     1, 1, callFf16Sqrt,     "x",
     "the square root of x in 16.16 fixed point (65536 is 1.0)")
CALL(Ff16Sin,        45,  5, 219, "vFf16Sin",      1, 1, callFf16Sin,      "a",
     "the sine in 16.16 of an angle of 65536 units a turn")
CALL(Ff16Cos,        46,  5, 220, "vFf16Cos",      1, 1, callFf16Cos,      "a",
     "the cosine in 16.16 of an angle of 65536 units a turn")
CALL(WinIsClose,     47,  5, 221, "VWin_isClose",  1, 1, callWinIsClose,   "win",
     "1 once the user has closed the window, else 0")
CALL(Mul64Shr,       48,  5, 222, "vMul64Shr",     3, 3, callMul64Shr,     "a b s",
     "the 64-bit product a * b shifted right by s (by 16 it multiplies 16.16 values)")
CALL(ArgMaxLstInt,   49,  5, 223, "vArgMaxLstInt", 3, 3, callArgMaxLstInt, "arr i0 i1",
     "the index of the last maximum of arr[i0] to arr[i1 - 1]")
CALL(WinCol16,       50,  5, 224, "VWin_col16",    1, 1, callWinCol16,     "i",
     "the colour i of the sixteen standard ones (0 to 15)")
// These two write the slots of their argument tokens: mn and mx; t, a, b.
CALL(UpdateMinMax,   51,  5, 225, "VUpdateMinMax", 3, 3, callUpdateMinMax, "mn mx v",
     "lowers the variable mn and raises mx to v where needed")
CALL(SwapTmp,        52,  5, 226, "VSwapTmp",      3, 3, callSwapTmp,      "a b t",
     "exchanges the variables a and b through t")
CALL(OpenWinEx,      53,  5, 232, "vOpenWinEx",    3, 3, callOpenWinEx,    "cw ch title",
     "opens a window of cw x ch glyph cells of 16 x 16 pixels")
CALL(EchBox,         54, 15, 227, "vEchBox",       8, 8, callEchBox,       "win w h x y glyph fg bg",
     "fills w x h glyph cells at x, y with a glyph")
CALL(Ech,            55, 10, 228, "vEch",          6, 6, callEch,          "win x y glyph fg bg",
     "draws a glyph into the cell at x, y")
CALL(Rnd,            56,  5, 229, "vRnd",          1, 1, callRnd,          "n",
     "a random number from 0 to n - 1")
CALL(GetEch,         57,  5, 230, "vGetEch",       3, 3, callGetEch,       "win x y",
     "the glyph of the cell at x, y (-1 outside the grid)")
CALL(ArgMaxRndInt,   58,  5, 231, "vArgMaxRndInt", 3, 3, callArgMaxRndInt, "arr i0 i1",
     "the index of a randomly chosen maximum of arr[i0] to arr[i1 - 1]")
CALL(OpenPlay16,     59,  5, 233, "vOpenPlay16",   1, 1, callOpenPlay16,   "capacity",
     "opens a player of 16 tracks with room for capacity events each")
CALL(PlayMml,        60,  5, 234, "VPlay_mml",     3, 3, callPlayMml,      "play track mml",
     "appends a tone string to a track")
CALL(PlayRun,        61,  5, 235, "VPlay_run",     1, 1, callPlayRun,      "play",
     "plays what was appended since the last run and returns at its end")
OPCODE(Prsp,         62,  5, "",                   "print one blank")
OPCODE(Prlf,         63,  5, "",                   "print one line feed")
OPCODE(Prs,          64,  5, "src",                "print the text V(src)")
// A number read from standard input after the prompt text (0: none).
CALL(Input,          65,  5, 237, "vInput",        1, 1, callInput,        "prompt",
     "prints the text prompt (0: none) and reads a number, truncated to an integer; 0 for no number")
// Keys and the mouse of a window (0 when none), never waiting; text into it.
CALL(Inkey,          66,  5, 238, "vInkey",        1, 1, callInkey,        "win",
     "the next key from the window's queue, 0 when it is empty")
CALL(KeyDown,        67,  5, 239, "vKeyDown",      2, 2, callKeyDown,      "win key",
     "1 while the key is held, else 0")
CALL(MouseX,         68,  5, 240, "vMouseX",       1, 1, callMouseX,       "win",
     "the pointer's x in the window, -1 outside")
CALL(MouseY,         69,  5, 241, "vMouseY",       1, 1, callMouseY,       "win",
     "the pointer's y in the window, -1 outside")
CALL(MouseBtn,       70,  5, 242, "vMouseBtn",     1, 1, callMouseBtn,     "win",
     "the buttons held: 1 left, 2 middle, 4 right, added up")
CALL(MouseClick,     71,  5, 243, "vMouseClick",   1, 1, callMouseClick,   "win",
     "the next click (button << 30 | y << 15 | x), 0 when there is none")
CALL(DrawText,       72, 10, 244, "vDrawText",     5, 5, callDrawText,     "win x y text colour",
     "writes a text at x, y; its value is the width")
// Music in the background and effects over it.
CALL(PlayStart,      73,  5, 245, "VPlay_start",   1, 1, callPlayStart,    "play",
     "starts playing what was appended and returns at once")
CALL(PlayIsPlaying,  74,  5, 246, "VPlay_isPlaying", 1, 1, callPlayIsPlaying, "play",
     "1 while started music plays, else 0")
CALL(PlayStop,       75,  5, 247, "VPlay_stop",    1, 1, callPlayStop,     "play",
     "stops the music and the effects, every note released")
CALL(PlayNow,        76,  5, 248, "VPlay_now",     3, 3, callPlayNow,      "play track mml",
     "plays a short tone string at once on a track, over the music")
// Images from PNG files, drawn into windows.
CALL(LoadImage,      77,  5, 249, "vLoadImage",    1, 1, callLoadImage,    "path",
     "loads a PNG file as an image")
CALL(ImageW,         78,  5, 250, "vImageW",       1, 1, callImageW,       "img",
     "the width of an image in pixels")
CALL(ImageH,         79,  5, 251, "vImageH",       1, 1, callImageH,       "img",
     "the height of an image in pixels")
CALL(DrawImage,      80, 10, 252, "vDrawImage",    4, 4, callDrawImage,    "win img x y",
     "draws an image with its top-left corner at x, y, blending its alpha")
CALL(DrawImagePart,  81, 15, 253, "vDrawImagePart", 8, 8, callDrawImagePart, "win img sx sy w h x y",
     "draws the w x h part at sx, sy of an image at x, y")
CALL(DrawNum,        82, 10, 254, "vDrawNum",      5, 5, callDrawNum,      "win x y n colour",
     "writes the number n at x, y; its value is the width")
// clang-format on

#undef OPCODE
#undef CALL
