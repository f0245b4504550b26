"""A sign-in card that another program's link replaces under the user's pointer: real clicks 80 ms
and 500 ms after the swap, meant for the user's own card, confirm nothing; one 1.1 s after it, once
the new card has named its account unchanged for a second, confirms what it shows. The user's own
card still confirms by a click as before."""

import time

from e2e_session import ProgramTest, main, wait_for

MALLORY = "mallory@example.com"
CONFIRM_DELAY_S = 1.0


class SignInCardTest(ProgramTest):
    def open_card(self, page, email):
        """A link of a new session of `email`; gives (token, the screen report of its question)."""
        token = self.service.session(email)
        after = time.time()
        page.launch_again(f"quillory://auth/callback?token={token}")
        report = wait_for(lambda: next((r for r in page.reports("screen") if r["at"] >= after * 1000
                                        and f"You will be signed in as {email}" in (r["value"]["dialog"] or "")
                                        and page.dialog_button("Sign in")), None),
                          what=f"the card naming {email}")
        return token, report

    def wait_ready(self, page):
        wait_for(lambda: page.dialog_button("Sign in") and not page.dialog_button("Sign in")["disabled"],
                 what="'Sign in' on the card to take clicks")

    def click_confirm(self, page, window, screen):
        """A pointer click on the card's 'Sign in'; gives the probe's report of its arrival."""
        clicks = len(page.reports("click"))
        page.click_by_pointer(window, screen, "Sign in")
        return wait_for(lambda: page.reports("click")[clicks:], what="the click to reach the page")[0]

    def test_a_swapped_card_takes_no_click_meant_for_the_one_before(self):
        page, window = self.signed_in_page()

        # The user's own card, read for a second, confirms by a click.
        own, screen = self.open_card(page, self.EMAIL)
        self.wait_ready(page)
        arrived = self.click_confirm(page, window, page.reports("screen")[-1]["value"])
        self.assertFalse(arrived["value"]["disabled"])
        wait_for(lambda: page.reports("screen")[-1]["value"]["token"] == own, what="the own link's session")

        for delay in (0.08, 0.5, 1.1):
            with self.subTest(delay=delay):
                session = page.reports("screen")[-1]["value"]["token"]
                self.open_card(page, self.EMAIL)
                self.wait_ready(page)
                foreign, swap = self.open_card(page, MALLORY)
                swapped = swap["at"] / 1000
                time.sleep(max(0.0, swapped + delay - time.time()))
                if delay > CONFIRM_DELAY_S:
                    self.wait_ready(page)
                arrived = self.click_confirm(page, window, swap["value"])
                late = arrived["at"] / 1000 - swapped
                if delay < CONFIRM_DELAY_S:
                    self.assertTrue(arrived["value"]["disabled"], f"the click arrived {late:.3f} s after the swap")
                    # Once the card takes clicks, the one before it has still changed nothing.
                    self.wait_ready(page)
                    last = page.reports("screen")[-1]["value"]
                    self.assertEqual(last["token"], session)
                    self.assertIn(f"You will be signed in as {MALLORY}", last["dialog"])
                    self.assertEqual(page.answer_card("Cancel")["token"], session)
                else:
                    self.assertGreaterEqual(late, delay)
                    wait_for(lambda: page.reports("screen")[-1]["value"]["token"] == foreign,
                             what="the session of the card shown for a second")
                    self.assertIsNone(page.reports("screen")[-1]["value"]["dialog"])


if __name__ == "__main__":
    main()
