"""The capture's other outcomes on the real program: a second press while a capture runs, a
cancelled capture, a capture tool that fails because the display may not be captured, and a large
square capture, which the text detector once could not take without ending the whole program."""

import os
import subprocess

from e2e_session import HOT_KEY, LATIN_FONT, REAL_CAPTURE_TOOL, ProgramTest, copying_capture_tool, main, wait_for

LAUNCHING = "DEBUG: launching screencapture"
DUPLICATE = "DEBUG: capture already in progress, ignoring duplicate trigger"
CANCELLED = "DEBUG: screencapture exited 0 but no file was written (cancelled)"
FAILED = "DEBUG: screencapture exited with status"
SETTINGS_LINK = "x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension?Privacy_ScreenCapture"


def lines_with(output, *starts):
    return [line for line in output.splitlines() if line.startswith(starts)]


def native_events(page):
    return [r["value"]["event"] for r in page.reports("event") if r["value"]["event"] != "deep-link://new-url"]


class CaptureOutcomesTest(ProgramTest):
    def test_second_press_during_a_capture_and_cancelled_captures(self):
        page, window = self.signed_in_page()
        starts = os.path.join(self.desktop.root, "capture-starts.log")
        release = os.path.join(self.desktop.root, "release")
        # Holds the capture open until the test lets the "user" press Escape.
        self.desktop.install_tool("screencapture", f'#!/bin/sh\necho start >> "{starts}"\n'
                                  f'while [ ! -e "{release}" ]; do sleep 0.05; done\nexit 0\n')
        count_starts = lambda: open(starts).read().count("start") if os.path.exists(starts) else 0  # noqa: E731
        self.hide(window)

        self.desktop.xdotool("key", HOT_KEY)
        wait_for(lambda: count_starts() == 1, what="the capture tool to start")
        self.desktop.xdotool("key", HOT_KEY)
        wait_for(lambda: DUPLICATE in page.output(), what="the duplicate press's line")
        self.shot("capture-open")
        open(release, "w").close()
        wait_for(lambda: CANCELLED in page.output(), what="the cancel's line")
        self.assertEqual(count_starts(), 1)
        self.assertEqual(lines_with(page.output(), "DEBUG: launching", "DEBUG: capture", "DEBUG: screencapture"),
                         [lines_with(page.output(), LAUNCHING)[0], DUPLICATE, CANCELLED])

        # The flag is free again: the next press captures, and this cancel too stays silent.
        self.desktop.xdotool("key", HOT_KEY)
        wait_for(lambda: page.output().count(CANCELLED) == 2, what="the second cancel's line")
        self.assertEqual(count_starts(), 2)
        self.assertEqual(self.desktop.map_state(window), "IsUnMapped", "a cancel leaves the window where it was")
        self.assertEqual(native_events(page), [])
        self.assertEqual(self.service.draft_creates(), [])

    def test_tool_failing_without_display_access_leads_to_the_permission_notice(self):
        access = self.desktop.display_access("program")
        page, window = self.signed_in_page(env=access.env)
        # The desktop's capture tool itself, which fails when it cannot open the display.
        self.desktop.install_tool("screencapture", link=REAL_CAPTURE_TOOL)
        opened = os.path.join(self.desktop.root, "opened.log")
        self.desktop.install_tool("xdg-open", f'#!/bin/sh\necho "$@" >> "{opened}"\n')
        self.hide(window)

        access.revoke()
        self.desktop.xdotool("key", HOT_KEY)
        page.wait_screen("Screen Recording permission required")
        access.restore()
        self.wait_shown(window)
        self.shot("permission-notice", window)
        self.assertEqual(len(lines_with(page.output(), FAILED)), 1, page.output())
        self.assertEqual(native_events(page), ["capture-failed"])
        self.assertEqual([r["value"]["payload"] for r in page.reports("event")
                          if r["value"]["event"] == "capture-failed"], ["SCREEN_RECORDING_PERMISSION"])

        page.order("click", name="Open System Settings")
        wait_for(lambda: os.path.exists(opened) and open(opened).read() == SETTINGS_LINK + "\n",
                 what="the settings link to be handed to the desktop")
        page.order("click", name="Close")
        page.wait_screen("Ready to capture context.")
        self.assertEqual(self.service.draft_creates(), [])

    def test_a_large_square_capture_is_read(self):
        page, window = self.signed_in_page()
        square = os.path.join(self.desktop.root, "square.png")
        subprocess.run(["convert", "-size", "2040x2040", "xc:white", "-font", LATIN_FONT, "-pointsize", "60",
                        "-annotate", "+100+200", "Hello there", f"PNG24:{square}"], check=True)
        self.desktop.install_tool("screencapture",
                                  copying_capture_tool(square, os.path.join(self.desktop.root, "calls.log")))
        self.hide(window)
        self.desktop.xdotool("key", HOT_KEY)
        self.wait_shown(window)
        # wait_screen fails at once should the program end.
        page.wait_screen("Copy to clipboard", timeout=180)
        self.assertIsNone(page.proc.poll())
        self.assertEqual([sent["ocrText"] for sent in self.service.draft_creates()], ["Hello there"])


if __name__ == "__main__":
    main()
