import "../../tests/testing";
import i18n from "../i18n";
import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, test, vi } from "vitest";
import { SettingsDialog } from "./SettingsDialog";

beforeEach(async () => {
  await i18n.changeLanguage("en");
});

function setup(appVersion = "1.2.3") {
  const onClose = vi.fn();
  const onSignOut = vi.fn();
  render(<SettingsDialog appVersion={appVersion} onClose={onClose} onSignOut={onSignOut} />);
  return { onClose, onSignOut, user: userEvent.setup(), select: () => screen.getByRole("combobox") as HTMLSelectElement };
}

test("offers the eight languages by their native names, in order, valued by code", () => {
  const { select } = setup();
  expect([...select().options].map((option) => [option.value, option.text])).toEqual([
    ["en", "English"],
    ["ja", "日本語"],
    ["ko", "한국어"],
    ["es", "Español"],
    ["fr", "Français"],
    ["de", "Deutsch"],
    ["zh-Hans", "简体中文"],
    ["zh-Hant", "繁體中文"],
  ]);
});

describe("the selected language", () => {
  test.each([
    { current: "ja", shown: "日本語" },
    { current: "zh-Hant", shown: "繁體中文" },
    { current: "pt-BR", shown: "English" },
  ])("is $shown while the interface language is $current", async ({ current, shown }) => {
    await i18n.changeLanguage(current);
    const { select } = setup();
    expect(select().selectedOptions[0].text).toBe(shown);
  });
});

test("picking a language switches the dialog's own texts at once, and it stays open", async () => {
  const { user, select, onClose } = setup();
  await act(async () => user.selectOptions(select(), "de"));
  expect(i18n.language).toBe("de");
  expect(screen.queryByText("Settings")).not.toBeInTheDocument();
  expect(screen.queryByText("Logout")).not.toBeInTheDocument();
  expect(screen.getByRole("dialog")).toBeInTheDocument();
  expect(onClose).not.toHaveBeenCalled();
});

test("Logout closes the dialog first, then signs out", async () => {
  const { user, onClose, onSignOut } = setup();
  await user.click(screen.getByRole("button", { name: "Logout" }));
  expect(onClose).toHaveBeenCalledTimes(1);
  expect(onSignOut).toHaveBeenCalledTimes(1);
  expect(onClose.mock.invocationCallOrder[0]).toBeLessThan(onSignOut.mock.invocationCallOrder[0]);
});

test.each([
  { appVersion: "1.2.3", line: "v1.2.3" },
  { appVersion: "", line: null },
])("the version line for \"$appVersion\"", ({ appVersion, line }) => {
  setup(appVersion);
  const shown = screen.queryByText(/^v/);
  expect(shown?.textContent ?? null).toBe(line);
});
