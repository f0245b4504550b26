"""A slow recognition on the real program (its recogniser reads only when the test lets it): the
page shows its reading panel meanwhile, and the window, the tray and the page go on answering;
then the recognised text reaches the service as usual."""

import os

from e2e_session import HOT_KEY, ProgramTest, copying_capture_tool, main, render_chat

CHAT_LINES = ["Hi Ann, the team lunch moved to Friday.", "Can you still make it at noon?"]


class SlowRecognitionTest(ProgramTest):
    def test_reading_panel_and_tray_while_the_capture_is_read(self):
        page, window = self.signed_in_page()
        chat = os.path.join(self.desktop.root, "chat.png")
        render_chat(chat, CHAT_LINES)
        self.desktop.install_tool("screencapture", copying_capture_tool(chat, os.path.join(self.desktop.root, "calls")))

        self.hide(window)
        self.desktop.xdotool("key", HOT_KEY)
        self.wait_shown(window)
        page.wait_screen("Reading text...")
        self.shot("reading", window)

        # While it reads: the window hides on a close request and a tray click brings it back.
        self.hide(window)
        self.open_tray_menu(os.path.basename(self.PROBE))
        self.wait_shown(window, "a tray click to bring the window back while the capture is read")
        self.desktop.xdotool("key", "Escape")
        self.assertIn("Reading text...", page.reports("screen")[-1]["value"]["text"])
        self.assertEqual(self.service.draft_creates(), [])

        open(os.path.join(self.desktop.root, "release-recognition"), "w").close()
        page.wait_screen("Do you want to accept or decline?")
        self.assertEqual(self.service.draft_creates(),
                         [{"ocrText": " ".join(CHAT_LINES), "outputLanguage": "auto", "uiLanguage": "en"}])


if __name__ == "__main__":
    main()
