import "../../tests/testing";
import "../i18n";
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, expect, test } from "vitest";
import { installBridgeStandIn, uninstallBridgeStandIn } from "../../tests/standIn";
import { UpdateScreen } from "./UpdateScreen";

afterEach(uninstallBridgeStandIn);

test.each([
  { appVersion: "1.2.3", line: "Current version: v1.2.3" },
  { appVersion: "", line: null },
])("the current-version line only when the version is known ($appVersion)", ({ appVersion, line }) => {
  render(<UpdateScreen requiredVersion="2.0.0" appVersion={appVersion} />);
  expect(screen.queryByText(/^Current version/)?.textContent ?? null).toBe(line);
});

test("a required version with markup is shown as plain characters", () => {
  const { container } = render(<UpdateScreen requiredVersion="<b>2</b>" appVersion="" />);
  expect(screen.getByText("Please update to version <b>2</b> or later to continue using Quillory.")).toBeInTheDocument();
  expect(container.querySelector("b")).toBeNull();
});

test("download opens the service's start page and a refusal shows nothing", async () => {
  const bridge = installBridgeStandIn({
    "plugin:opener|open_url": () => {
      throw "not allowed";
    },
  });
  render(<UpdateScreen requiredVersion="2.0.0" appVersion="" />);
  await userEvent.setup().click(screen.getByRole("button", { name: "Download Latest Version" }));
  expect(bridge.calls).toEqual([{ command: "plugin:opener|open_url", args: { url: "http://127.0.0.1:8787" } }]);
  expect(screen.getByText("Update Required")).toBeInTheDocument();
});
