"""The desktop's own capture tool, with no fake on the way: the hot key starts it, a drag selects a
window that shows a message, and the page has the selection read and drafted."""

import os
import subprocess

from e2e_session import HOT_KEY, REAL_CAPTURE_TOOL, ProgramTest, main, render_chat, wait_for

NOTE_LINES = ["Lunch moved to Thursday.", "See you at noon."]


class RealCaptureTest(ProgramTest):
    def child(self, parent, name):
        """A child process of `parent` whose command line names `name` (a script runs as its shell)."""
        found = subprocess.run(["pgrep", "-P", str(parent), "-f", name], capture_output=True, text=True).stdout.split()
        return int(found[0]) if found else None

    def absolute_geometry(self, window):
        info = subprocess.run(["xwininfo", "-id", window], env=self.desktop.env, capture_output=True, text=True).stdout
        fields = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        return [int(fields[key]) for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]

    def test_hot_key_drag_and_recognition_with_the_desktop_capture_tool(self):
        page, window = self.signed_in_page()
        note = os.path.join(self.desktop.root, "note.png")
        render_chat(note, NOTE_LINES, width=460)
        # Beside the program's window (0,0 800x600) and inside the screen (1280x800), so that the
        # selection holds the whole note and nothing else.
        self.desktop._spawn(["display", "-title", "note", "-geometry", "+810+200", note])
        note_window = wait_for(lambda: [w for w in self.desktop.windows("^note$")
                                        if self.desktop.map_state(w) == "IsViewable"], what="the note window")[0]
        self.desktop.install_tool("screencapture", link=REAL_CAPTURE_TOOL)
        capture_file = os.path.join(self.desktop.root, "quillory_last_capture.png")

        self.desktop.xdotool("key", HOT_KEY)
        tool = wait_for(lambda: self.child(page.proc.pid, "screencapture"), what="the capture tool to start")
        wait_for(lambda: self.child(tool, "scrot"), what="the region selection to start")
        self.shot("selecting")
        x, y, width, height = self.absolute_geometry(note_window)
        # The selection takes the pointer a moment after it starts: drag again until a region is taken.
        def dragged():
            if self.child(page.proc.pid, "screencapture") is None:
                return True
            self.desktop.xdotool("mousemove", str(x + 4), str(y + 4), "mousedown", "1",
                                 "mousemove", str(x + width // 2), str(y + height // 2),
                                 "mousemove", str(x + width - 4), str(y + height - 4), "mouseup", "1")
            return False
        wait_for(dragged, what="the capture tool to take the dragged region")
        self.assertTrue(os.path.exists(capture_file), page.output())
        identified = subprocess.run(["identify", "-format", "%m %w %h", capture_file], capture_output=True,
                                    text=True, check=True).stdout.split()
        self.assertEqual(identified, ["PNG", str(width - 8), str(height - 8)])

        editor = page.wait_screen("Copy to clipboard")
        self.shot("draft", window)
        self.assertEqual([sent["ocrText"] for sent in self.service.draft_creates()], [" ".join(NOTE_LINES)])
        self.assertTrue(editor["draft"].startswith('Draft reply (en) to "Lunch moved to Thursday. See you'), editor["draft"])


if __name__ == "__main__":
    main()
