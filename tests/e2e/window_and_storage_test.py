"""The window's ways back and the page's memory, on the real program: the tray's click and its
"Show Window", which bring a hidden window back where it was and leave a minimised one minimised,
a second launch that unminimises, and the session token and language that local storage keeps
across a restart ended by "Quit"."""

import os
import time

from e2e_session import PATIENCE, ProgramTest, main, wait_for


def holds_for(predicate, seconds=2.0):
    """True when `predicate` holds throughout `seconds`: for what must not happen after an action."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not predicate():
            return False
        time.sleep(0.1)
    return True


class WindowAndStorageTest(ProgramTest):
    def start_program(self):
        proc = self.desktop.start([self.QUILLORY])
        return proc, wait_for(self.desktop.main_window, what="the window 'quillory'")

    def choose_from_tray_menu(self, position, program):
        """Opens the menu and takes its item at `position` (1: "Show Window", 2: "Quit") by keyboard."""
        self.open_tray_menu(program)
        self.desktop.xdotool("key", *["Down"] * position, "Return")

    def test_tray_click_and_show_window_bring_the_hidden_window_back(self):
        # With a window manager: without one, X tells a window taken off the screen by another
        # program (as below) from a minimised one by nothing, and the toolkit takes it for minimised.
        self.desktop.start_window_manager()
        _, window = self.start_program()
        self.hide(window)
        self.open_tray_menu()
        self.wait_shown(window, "a tray click to bring the window back")
        self.desktop.xdotool("key", "Escape")

        # The click that opens the menu shows the window too, so it is taken off the screen again
        # with the menu open; not by a close request, which the menu's grab holds back.
        self.open_tray_menu()
        self.desktop.xdotool("windowunmap", window)
        wait_for(lambda: self.desktop.map_state(window) == "IsUnMapped", what="the window to leave the screen")
        self.shot("tray-menu")
        self.desktop.xdotool("key", "Down", "Return")
        self.wait_shown(window, '"Show Window" to bring the window back')
        self.shot("shown-from-menu", window)

    def test_a_hidden_window_comes_back_where_the_user_left_it(self):
        self.desktop.start_window_manager()
        _, window = self.start_program()
        opened_at = wait_for(lambda: self.desktop.placement(window), what="the window to be placed")
        self.desktop.xdotool("windowsize", window, "640", "480")
        self.desktop.xdotool("windowmove", window, "40", "70")

        def moved():
            place = self.desktop.placement(window)
            return place if place[2:] == (640, 480) and place[:2] != opened_at[:2] else None
        placed = wait_for(moved, what="the window to be moved and sized")

        self.hide(window)
        self.open_tray_menu()
        self.wait_shown(window, "a tray click to bring the window back")
        self.desktop.xdotool("key", "Escape")
        try:
            wait_for(lambda: self.desktop.placement(window) == placed, what="the window's old place")
        except AssertionError:
            self.assertEqual(self.desktop.placement(window), placed)

    def test_only_a_second_launch_unminimises(self):
        self.desktop.start_window_manager()
        proc, window = self.start_program()
        self.desktop.xdotool("windowminimize", window)
        minimised = lambda: "Iconic" in self.xprop(window, "WM_STATE")
        wait_for(minimised, what="the window to be minimised")
        self.shot("minimised")

        # A tray click, then "Show Window" from the menu it opens: the window stays minimised.
        self.open_tray_menu()
        self.assertTrue(holds_for(minimised), "a tray click unminimised the window")
        self.desktop.xdotool("key", "Down", "Return")
        self.assertTrue(holds_for(minimised), '"Show Window" unminimised the window')

        status, output = self.desktop.run([self.QUILLORY])
        self.assertEqual(status, 0, output)
        wait_for(lambda: "Normal" in self.xprop(window, "WM_STATE"), what="the window to be unminimised")
        self.wait_shown(window)
        self.assertNotIn("_NET_WM_STATE_HIDDEN", self.xprop(window, "_NET_WM_STATE"))
        self.shot("unminimised", window)
        self.assertIsNone(proc.poll())

    def test_token_and_language_outlive_a_restart(self):
        page, window = self.signed_in_page()
        page.order("click", name="Settings")
        page.order("select", value="de")
        page.wait_screen("Bereit zum Erfassen.")
        page.order("click", name="Schließen")
        self.shot("german", window)
        self.choose_from_tray_menu(2, os.path.basename(self.PROBE))
        self.assertEqual(page.proc.wait(timeout=PATIENCE), 0, page.output())

        probes_before = len(self.service.calls("subscription.get"))
        page, window = self.start_page()
        self.assertEqual(page.reports("load")[0]["value"], {"token": self.token, "language": "de"})
        page.wait_screen("Bereit zum Erfassen.")
        self.shot("restarted", window)
        # The start-up probe went out with the kept session and in the kept language.
        probe = wait_for(lambda: self.service.calls("subscription.get")[probes_before:],
                         what="the start-up probe")[0]
        self.assertEqual(probe["headers"]["authorization"], f"Bearer {self.token}")
        self.assertEqual(probe["headers"]["accept-language"], "de")


if __name__ == "__main__":
    main()
