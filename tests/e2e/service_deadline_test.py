"""A service that takes `draft.create` in and never answers: the page gives up at its deadline of
60 s with the error panel and closes the connection, and the next capture is drafted as usual."""

import os

from e2e_session import HOT_KEY, ProgramTest, copying_capture_tool, main, render_chat, wait_for

CHAT_LINES = ["Hi Ann, the team lunch moved to Friday.", "Can you still make it at noon?"]
HOLDING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "holding_service.mjs")
DEADLINE_S = 60
# How late the panel may come on a busy machine.
LATENESS_S = 5


class ServiceDeadlineTest(ProgramTest):
    SERVICE_ARGS = ("--import", HOLDING)

    def marked(self, mark):
        """The epoch time, in seconds, of the stand-in's first line `[mark] EPOCH_MS`, or None."""
        return next((float(line.split()[1]) / 1000 for line in list(self.service.lines)
                     if line.startswith(f"[{mark}] ")), None)

    def test_a_held_draft_request_ends_at_the_deadline(self):
        page, window = self.signed_in_page()
        chat = os.path.join(self.desktop.root, "chat.png")
        render_chat(chat, CHAT_LINES)
        self.desktop.install_tool("screencapture", copying_capture_tool(chat, os.path.join(self.desktop.root, "calls")))

        self.desktop.xdotool("key", HOT_KEY)
        page.wait_screen("Generating draft...")
        wait_for(lambda: self.marked("held"), what="the stand-in to hold draft.create")
        sent = next(r["at"] for r in page.reports("fetch") if "/api/trpc/draft.create" in r["value"]["url"]) / 1000

        page.wait_screen("Failed to generate draft.", timeout=DEADLINE_S + 60, after=sent)
        shown = next(r["at"] for r in page.reports("screen")
                     if "Failed to generate draft." in r["value"]["text"]) / 1000
        self.assertGreaterEqual(shown - sent, DEADLINE_S - 0.1)
        self.assertLessEqual(shown - sent, DEADLINE_S + LATENESS_S)
        released = wait_for(lambda: self.marked("released"), what="the page to close the held connection")
        self.assertLessEqual(released - sent, DEADLINE_S + LATENESS_S)
        self.shot("gave-up", window)

        self.desktop.xdotool("key", HOT_KEY)
        page.wait_screen("Do you want to accept or decline?", after=shown)
        self.assertEqual([sent["ocrText"] for sent in self.service.draft_creates()], [" ".join(CHAT_LINES)])


if __name__ == "__main__":
    main()
