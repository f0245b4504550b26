import "../../tests/testing";
import { render, screen } from "@testing-library/react";
import { describe, expect, test, vi } from "vitest";

const platform = vi.hoisted(() => ({ mac: false }));
vi.mock("./platform", () => ({
  get IS_MAC() {
    return platform.mac;
  },
  get SHORTCUT_HINT() {
    return platform.mac ? "⌘+Shift+S" : "Ctrl+Shift+S";
  },
}));

// The platform is read once when a module loads, so each case loads the views afresh.
async function loadViews(mac: boolean) {
  platform.mac = mac;
  vi.resetModules();
  await import("../i18n");
  const [{ ShortcutBadge }, { ReadyPanel }] = await Promise.all([import("./ShortcutBadge"), import("./Panels")]);
  return { ShortcutBadge, ReadyPanel };
}

describe.each([
  { platform: "Mac", mac: true, chip: "⌘ ⇧ S", caps: ["⌘", "⇧", "S"], keysText: "⌘⇧S", hint: "Press ⌘+Shift+S to capture the message you want to reply to." },
  { platform: "other", mac: false, chip: "Ctrl+Shift+S", caps: ["Ctrl", "Shift", "S"], keysText: "Ctrl+Shift+S", hint: "Press Ctrl+Shift+S to capture the message you want to reply to." },
])("on the $platform platform", ({ mac, chip, caps, keysText, hint }) => {
  test("the compact chip, also the default variant", async () => {
    const { ShortcutBadge } = await loadViews(mac);
    const { container } = render(<ShortcutBadge />);
    expect(container).toHaveTextContent(new RegExp(`^${chip.replace(/\+/g, "\\+")}$`));
    expect(container.querySelector("kbd")).toBeNull();
  });

  test("the key caps", async () => {
    const { ShortcutBadge } = await loadViews(mac);
    const { container } = render(<ShortcutBadge variant="keys" />);
    expect([...container.querySelectorAll("kbd")].map((cap) => cap.textContent)).toEqual(caps);
    expect(container.textContent).toBe(keysText);
  });

  test("the ready panel's hint and badge", async () => {
    const { ReadyPanel } = await loadViews(mac);
    const { container } = render(<ReadyPanel />);
    expect(screen.getByText(hint)).toBeInTheDocument();
    expect([...container.querySelectorAll("kbd")].map((cap) => cap.textContent)).toEqual(caps);
  });
});
