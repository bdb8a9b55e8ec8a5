#!/usr/bin/env python3
"""The hints on standard error after a compile message: what they say, that
standard output stays exactly as it was, and where they name a file's line.

usage: test_hints.py INTERP
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import vtest  # noqa: E402

INTERP = None
P = "\n>"  # the prompt

# A line typed at the prompt, the message on standard output, the hint.
PROMPT_CASES = [
    ("x = vFoo(1);", "syntax error : x = vFoo (", "no built-in call named vFoo"),
    ("w = vopenwin(8, 8, 0);", "syntax error : w = vopenwin (",
     "no built-in call named vopenwin; did you mean vOpenWin(w, h, title)?"),
    ("x = vRnd(1, 2);", "syntax error : x = vRnd (", "vRnd(n) takes 1 argument, not 2"),
    ('printf("%d", 1, 2, 3, 4, 5);', 'syntax error : printf ( "%d" ,',
     "printf(format, a1, a2, a3, a4) takes 1 to 5 arguments, not 6"),
    ("x = vRnnd(5);", "syntax error : x = vRnnd (",
     "no built-in call named vRnnd; did you mean vRnd(n)?"),
    ("vFilOvalCnet(w, 1, 2, 3, 4, 5);", "syntax error : vFilOvalCnet ( w ,",
     "no built-in call named vFilOvalCnet; did you mean vFillOvalCent(win, cx, cy, rx, ry, colour)?"),
    ("vFillOvalCent(w, 1, 2, 3, 4);", "syntax error : vFillOvalCent ( w ,",
     "vFillOvalCent(win, cx, cy, rx, ry, colour) takes 6 arguments, not 5"),
    ("x = vPrintTime(1);", "syntax error : x = vPrintTime (", "vPrintTime() takes no argument, not 1"),
    ('printf "hi";', 'syntax error : printf "hi" ; ;', "printf is a built-in call: write printf(format, a1, a2, a3, a4)"),
    ("while (x < 3) { x = x + 1; }", "syntax error : while ( x <",
     "there is no while; for (; x < 10; ) { ... } loops while x < 10"),
    ("if (x) { y = 1; } else if (y) { y = 2; }", "syntax error : else if ( y",
     "there is no else if; put an if block inside the else block"),
    ("} else {", "syntax error : } else { ;", "no if block is open here for this } else {"),
    ("if (x) y = 1;", "syntax error : if ( x )",
     "an if without { } takes only goto, break or continue; write if (...) { ... }"),
    ("for (int i = 0; i < 3; i++) { }", "syntax error : for ( int i",
     "a for head declares nothing; declare i before the for"),
    ("for (i = 0, j = 0; i < 3; i++) { }", "syntax error : for ( i =",
     "a for head takes no commas: one expression a part"),
    ("x += 2;", "syntax error : x += 2 ;", "there is no +=; write x = x + 2"),
    ("x--;", "syntax error : x -- ; ;", "there is no --; write i = i - 1"),
    ("x = !y;", "syntax error : x = ! y", "there is no !; write x == 0"),
    ("x=-1;", "syntax error : x =- 1 ;", "=- is not one operator; put a blank before the - (x = -1)"),
    ("x = (1 + 2;", "syntax error : x = ( 1", "a ( here is not closed"),
    ("x = a[1]];", "syntax error : x = a [", "a ] here has no ["),
    ("x = 1 y = 2;", "syntax error : x = 1 y", "a ; or an operator is missing between 1 and y"),
    ('printf("%d\\n" x);', 'syntax error : printf ( "%d\\n" x',
     'a , or an operator is missing between "%d\\n" and x'),
    ("for (i = 0; i < 3; i++) {", "block nesting error (bd=10, lbd=10)",
     "a block must open and close on one piped line; at a terminal it goes on over lines, or "
     "put longer programs in a file and use run FILE"),
    # the mistakes of a first hour
    ("x = vRnd(6) print x", "syntax error : x = vRnd (", "a ; is missing between x = vRnd(6) and print x"),
    ('prints "a" prints "b"', 'syntax error : prints "a" prints "b"',
     'a ; is missing between prints "a" and prints "b"'),
    ("PRINT 5;", "syntax error : PRINT 5 ; ;", "PRINT is print (keywords are in small letters)"),
    ("prnt x;", "syntax error : prnt x ; ;", "prnt: did you mean print?"),
    ("fro (i = 0; i < 3; i++) { }", "syntax error : fro ( i =", "fro: did you mean for?"),
    ('prinft("%d", 1);', 'syntax error : prinft ( "%d" ,',
     "no built-in call named prinft; did you mean printf(format, a1, a2, a3, a4)?"),
    ("for (i = 0; i < 3; i++) print i;", "syntax error : for ( i =",
     "a for takes its statements in a block: write for (...) { ... }"),
    ('prints "café";', 'syntax error : é";',
     "é (bytes c3 a9) is not ASCII: texts and names hold ASCII characters only"),
    ("x = 1 * * 2;", "syntax error : x = 1 *", None),  # a message that needs no hint
]


# Lines that compile and run as ever, with what they print, and the hint
# given when they are compiled.
COMPILED_CASES = [
    ('print "hi";', "1073741824\n", 'print shows the number of a text; write prints "hi"'),
    ("x = 4; }", "",
     "this } closes no block: at the prompt a block opens and closes in the same program"),
    ('prints "hi";', "hi\n", None),
    ("if (1) { print 2; }", "2\n", None),
]


def run(args, stdin=b"", cwd=None):
    return vtest.run_child([INTERP] + args, stdin, timeout=30, cwd=cwd,
                           env={"VESK_VIDEO": "headless", "VESK_MIDI": "none"})


class Hints(unittest.TestCase):
    def setUp(self):
        self.dir = vtest.TempDir()
        self.addCleanup(self.dir.cleanup)

    def test_hints_after_messages_at_the_prompt(self):
        for line, message, hint in PROMPT_CASES:
            r = run([], (line + "\n").encode())
            self.assertEqual(r.out.decode(), P + message + "\n" + P, line)
            self.assertEqual(r.err.decode(), "  %s\n" % hint if hint else "", line)

    def test_hints_for_programs_that_compile(self):
        for line, printed, hint in COMPILED_CASES:
            r = run([], (line + "\n").encode())
            self.assertEqual(r.out.decode(), P + printed + P, line)
            self.assertEqual(r.err.decode(), "  %s\n" % hint if hint else "", line)

    def test_a_file_names_its_line(self):
        files = [
            ("call.vk", "x = 1;\n\nx = vFoo(x);\n", "syntax error : x = vFoo (",
             "call.vk:3: no built-in call named vFoo"),
            ("char.vk", "x = 1;\ny = $x; // \xe2\x82\xac\n", "syntax error : $x; // €",
             "char.vk:2"),
            ("open.vk", "x = 1;\nif (x) {\n  print x;\n", "block nesting error (bd=10, lbd=0)",
             "open.vk:2: this block is not closed"),
            ("semi.vk", "x = 1;\nprint 1\nprint 2;\n", "syntax error : print 1 print 2",
             "semi.vk:2: a ; is missing between print 1 and print 2"),
            ("text.vk", '\nprints "\xe2\x82\xac";\n', 'syntax error : €";\n',
             "text.vk:2: € (bytes e2 82 ac) is not ASCII: texts and names hold ASCII "
             "characters only"),
        ]
        for name, text, message, hint in files:
            vtest.write_file(self.dir / name, text)
            r = run([name], cwd=self.dir.path)
            self.assertEqual((r.status, r.out.decode()), (1, message + "\n"), name)
            self.assertEqual(r.err.decode(), "  at %s\n" % hint, name)
        # run FILE at the prompt names it too; a label holding a variable's value
        vtest.write_file(self.dir / "label.vk", "print 1;\ngoto x;\n")
        r = run([], b"x = 7;\nrun label.vk\n", cwd=self.dir.path)
        self.assertEqual(r.out.decode(), P + P + "bad label : x\n" + P)
        self.assertEqual(r.err.decode(), "  at label.vk:2\n")

    def test_an_operator_where_a_value_was_expected(self):
        # x = a OP b; takes any token as a and b, and runs as before
        hint = "  %san operator stands where a value was expected: %s takes - as a value\n"
        cases = [
            ("y = 5; x = - - y; print x;", "-5", "x = - - y"),
            ("y = 5; x = y - -; print x;", "5", "x = y - -"),
            ("y = 5; x = - y; print x;", "-5", None),
            ("y = 5; x = 3 - - y; print x;", "8", None),
            ("y = 5; x = (- - y); print x;", "5", None),
        ]
        for line, out, form in cases:
            r = run([], (line + "\n").encode())
            self.assertEqual(r.out.decode(), P + out + "\n" + P, line)
            self.assertEqual(r.err.decode(), hint % ("", form) if form else "", line)
        vtest.write_file(self.dir / "twice.vk", "y = 5;\n\nx = - - y;\nprint x;\n")
        r = run(["twice.vk"], cwd=self.dir.path)
        self.assertEqual((r.status, r.out), (0, b"-5\n"))
        self.assertEqual(r.err.decode(), hint % ("at twice.vk:3: ", "x = - - y"))

    def test_a_goto_to_a_name_placed_nowhere(self):
        # each program jumps back to its start until n reaches 3, as before
        loop = "n = n + 1; if (n < 3) goto %s; print n;\n"
        hint = "  goto agian: no label agian in this program; the jump goes to the start\n"
        cases = [
            (loop % "agian", hint),                                   # a typo
            ("n = 0; again: " + loop % "again", ""),                  # placed in the program
            ("top: n = 0;\n" + loop % "top", ""),                     # placed by an earlier line
            ("back = 0;\n" + loop % "back", ""),                      # held in a variable
        ]
        for stdin, err in cases:
            r = run([], stdin.encode())
            self.assertTrue(r.out.decode().endswith("3\n" + P), stdin)
            self.assertEqual(r.err.decode(), err, stdin)
        vtest.write_file(self.dir / "typo.vk", "n = 2;\n" + loop % "agian")
        r = run(["typo.vk"], cwd=self.dir.path)
        self.assertEqual((r.status, r.out), (0, b"3\n"))
        self.assertEqual(r.err.decode(), "  at typo.vk:2: " + hint[2:])


if __name__ == "__main__":
    INTERP = sys.argv.pop(1)
    unittest.main()
