"""The road of one capture on the real program: signed in by a link through a second launch (and
the user's confirmation), the hot key runs the capture tool, the window comes forward, the page has
the capture read through "apple_vision_ocr", the service is asked, the questions are answered and
the draft is copied to the clipboard by a real click. And what another program's sign-in links can
do to a working session: nothing, until the user confirms."""

import os
import subprocess

from e2e_session import HOT_KEY, ProgramTest, copying_capture_tool, main, render_chat, wait_for

# Recognition joins the lines with one space; the question makes the service ask first.
CHAT_LINES = ["Hi Ann, the team lunch moved to Friday.", "Can you still make it at noon?"]
CHAT_TEXT = " ".join(CHAT_LINES)
ANSWER = "Bring the slides"


class CaptureFlowTest(ProgramTest):
    def test_capture_to_copied_draft(self):
        page, window = self.start_page()
        page.wait_screen("Send code")
        self.shot("signed-out", window)
        token = self.service.session(self.EMAIL)
        page.sign_in_by_link(token)
        page.wait_screen("Ready to capture context.")
        self.shot("signed-in", window)

        chat = os.path.join(self.desktop.root, "chat.png")
        render_chat(chat, CHAT_LINES)
        calls = os.path.join(self.desktop.root, "capture-calls.log")
        self.desktop.install_tool("screencapture", copying_capture_tool(chat, calls))
        capture_file = os.path.join(self.desktop.root, "quillory_last_capture.png")

        self.hide(window)
        self.desktop.xdotool("key", HOT_KEY)
        self.wait_shown(window)
        questions = page.wait_screen("Do you want to accept or decline?")
        self.shot("questions", window)

        with open(calls) as f:
            self.assertEqual(f.read().split("\n"), [f"-i -o -x {capture_file}", ""])
        captured = [r["value"] for r in page.reports("event") if r["value"]["event"] == "screenshot-captured"]
        self.assertEqual([c["payload"] for c in captured], [capture_file])
        sent = self.service.draft_creates()
        self.assertEqual(sent, [{"ocrText": CHAT_TEXT, "outputLanguage": "auto", "uiLanguage": "en"}])
        # The service's requests carry the session of the sign-in link.
        self.assertEqual(self.service.calls("draft.create")[0]["headers"]["authorization"], f"Bearer {token}")
        self.assertIn(CHAT_TEXT[:40], questions["text"])

        page.order("click", name="Accept")
        page.order("fill", placeholder="Type your answer... (optional)", value=ANSWER)
        page.order("click", name="Generate draft")
        editor = page.wait_screen("Copy to clipboard")
        self.assertEqual(self.service.draft_creates()[1], {
            "ocrText": CHAT_TEXT, "outputLanguage": "en", "uiLanguage": "en",
            "clarificationAnswers": ["Accept", ANSWER], "clarificationRound": 1})
        draft = editor["draft"]
        self.assertIn(f"Answers (round 1): Accept | {ANSWER}", draft)
        self.shot("draft", window)

        page.click_by_pointer(window, editor, "Copy to clipboard")
        page.wait_screen("Copied to clipboard!")
        self.shot("copied", window)
        clipboard = wait_for(lambda: subprocess.run(
            ["xclip", "-o", "-selection", "clipboard"], env=self.desktop.env, capture_output=True, text=True).stdout,
            what="the clipboard to hold text")
        self.assertEqual(clipboard, draft)

    def test_foreign_links_replace_the_session_only_when_confirmed(self):
        page, window = self.signed_in_page()

        refused = page.open_sign_in_link("\u20ac", shows="This sign-in link is invalid or has expired.")
        self.assertEqual(refused["token"], self.token)
        self.assertEqual(page.answer_card("Close")["token"], self.token)

        foreign = self.service.session("mallory@example.com")
        question = page.open_sign_in_link(foreign)
        self.assertIn("You will be signed in as mallory@example.com", question["dialog"])
        self.assertIn("You will be signed out of your current account.", question["dialog"])
        self.assertEqual(question["token"], self.token)
        self.shot("foreign-link", window)
        self.assertEqual(page.answer_card("Cancel")["token"], self.token)
        # Only the lookup of the link went out with the foreign token.
        carrying = [(r["method"], r["url"]) for r in self.service.requests()
                    if r["headers"].get("authorization") == f"Bearer {foreign}"]
        self.assertEqual(carrying, [("GET", "/api/auth/get-session")])

        page.open_sign_in_link(foreign)
        self.assertEqual(page.answer_card("Sign in")["token"], foreign)
        page.wait_screen("Ready to capture context.")


if __name__ == "__main__":
    main()
