#!/usr/bin/python3
"""The Windows build of the program under Wine, on a real X server under openbox: asks the
sample question by real keystrokes, presses «Подробно» and expects the article viewer, which
only an answer with its article link shows; saves a screenshot of each step. Then the same at
150 % on a 1280 x 800 screen with no panel, where the viewer's 800 x 600 is taller than the
whole screen: the main window, the viewer, the About window and the search window must each
lie inside the work area.

Usage: wine_smoke.py PROGRAM_EXE SCREENSHOT_FOLDER

PROGRAM_EXE is tsldemo.exe in its folder (DLLs, platforms/, mem/, bio/). WINEPREFIX and the
other WINE* variables of the caller are passed on. Every process started here is ended when
the test finishes, the Windows programs of the prefix through wineserver -k.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_test as dt  # noqa: E402

# Wine starts its own services with the first program: slower than a native start, and
# much slower on a machine whose cores are busy.
START_WAIT = 240.0

# A laptop's screen at 150 %: 853 x 533 of the program's pixels. With no margins the work
# area is the whole screen, so Windows' own limit on a new window's size (the screen plus its
# borders) does not already keep the viewer within it.
SCALED_SCREEN = (1280, 800)
SCALED_DPI = 144
NORMAL_DPI = 96
NO_MARGINS = {"top": 0, "bottom": 0, "left": 0, "right": 0}
SEARCH_TITLE = "Поиск по базе знаний"


class WineDesktop(dt.Desktop):
    def __init__(self, program, shots, **screen):
        super().__init__(program, shots, dt.THEMES[0], **screen)
        for name, value in os.environ.items():
            if name.startswith("WINE"):
                self.env[name] = value
        self.env.pop("QT_QPA_PLATFORM", None)  # Wine passes no QT_ variable on anyway

    def spawn(self, name, args, **kwargs):
        if name == "program":
            args = ["wine"] + list(args)
            kwargs["cwd"] = os.path.dirname(os.path.abspath(self.program))
        return super().spawn(name, args, **kwargs)

    # A Windows program under Wine offers no accessibility interface to read its field back:
    # what was typed shows in what it causes, the viewer that only the sample answer's link
    # opens. The X server hands the keys, Return and the click over in their order.
    def type(self, text, field=None):
        try:
            dt.keyboard.type_text(text, self.env)
        except dt.keyboard.KeyboardError as error:
            raise dt.Failure(str(error))

    def ask(self, question):
        self.key("Return")

    def start(self):
        # Wine's services outlive the programs that started them for a while; started
        # without this display (by the test suites before), they would keep the program's
        # windows off it.
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True, timeout=60)
        subprocess.run(["wineserver", "-w"], env=self.env, capture_output=True, timeout=60)
        return super().start()

    def window(self, title):
        def find():
            out = self.x(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % dt.re.escape(title)],
                         check=False)
            ids = [int(line) for line in out.split()]
            return ids[0] if ids else None
        return self.wait_for(find, 'window "%s"' % title, timeout=START_WAIT)

    def end_all(self):
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True, timeout=60)
        super().end_all()


def set_dpi(env, dpi):
    """The prefix's screen resolution, which Wine reads when its services start."""
    result = subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                             "/t", "REG_DWORD", "/d", str(dpi), "/f"], env=env, capture_output=True, timeout=120)
    if result.returncode != 0:
        raise dt.Failure("could not set Wine's resolution to %d dpi" % dpi)


def check_scaled_screen(desktop):
    """Each window's client area inside the work area. Its frame is not checked: openbox draws
    the frame around what Wine maps, and Wine tells the program a frame of its own."""
    scale = SCALED_DPI / NORMAL_DPI
    at = lambda point: (round(point[0] * scale), round(point[1] * scale))
    main = desktop.start()
    area = desktop.work_area()

    def fits(name, window):
        client = desktop.settled(lambda: desktop.client(window), "%s's place" % name)
        dt.expect(dt.inside(client, area), "at %d dpi the %s (client area %s) is not inside the work area %s"
                  % (SCALED_DPI, name, client, area))
        return "%s %s" % (name, client)

    placed = [fits("main window", main)]
    about = dt.open_about(desktop, main, at(dt.ABOUT_BUTTON))
    placed.append(fits("About window", about))
    # A click that comes with the pointer's move into a dialog is lost under Wine; the key is not.
    desktop.key("Escape")
    desktop.wait_for(lambda: not desktop.visible(dt.ABOUT_TITLE), "About window closed")
    viewer = dt.open_viewer(desktop, main, at(dt.INPUT), at(dt.DETAILS_BUTTON))
    placed.append(fits("viewer", viewer))
    desktop.screenshot("wine-150-viewer")
    desktop.x(["xdotool", "windowactivate", "--sync", str(main)])
    desktop.key("ctrl+f")
    search = desktop.window(SEARCH_TITLE)
    placed.append(fits("search window", search))
    desktop.type(dt.QUESTION)
    desktop.screenshot("wine-150-search")
    return "in the work area %s at %d dpi: %s" % (area, SCALED_DPI, ", ".join(placed))


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    program, shots = sys.argv[1], sys.argv[2]
    desktop = WineDesktop(program, shots)
    try:
        main_window = desktop.start()
        dt.log("main window %d is up" % main_window)
        desktop.screenshot("wine-main")
        viewer = dt.open_viewer(desktop, main_window)
        dt.log("asked «%s»; the viewer %d shows its article" % (dt.QUESTION, viewer))
        desktop.screenshot("wine-viewer")
        print("passed: the program under Wine answered the sample question")
    except dt.Failure as failure:
        desktop.screenshot("wine-failure")
        print("FAILED: %s\n%s" % (failure, desktop.logs()), file=sys.stderr)
        return 1
    finally:
        desktop.end_all()

    desktop = WineDesktop(program, shots, screen=SCALED_SCREEN, margins=NO_MARGINS)
    status = 0
    try:
        set_dpi(desktop.env, SCALED_DPI)
        print("passed: %s" % check_scaled_screen(desktop))
    except dt.Failure as failure:
        desktop.screenshot("wine-150-failure")
        print("FAILED: %s\n%s" % (failure, desktop.logs()), file=sys.stderr)
        status = 1
    finally:
        desktop.end_all()
    # The later programs of the prefix (the installer's checks) run at the usual resolution.
    try:
        set_dpi(desktop.env, NORMAL_DPI)
    except dt.Failure as failure:
        print("FAILED: %s" % failure, file=sys.stderr)
        status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
