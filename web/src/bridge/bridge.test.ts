import { afterEach, describe, expect, test, vi } from "vitest";
import { getAppVersion, invoke, listen, onOpenedUrls, openInBrowser, OUTSIDE_SHELL_MESSAGE } from "./index";
import { installBridgeStandIn, uninstallBridgeStandIn } from "../../tests/standIn";

afterEach(uninstallBridgeStandIn);

describe("outside the shell", () => {
  test.each([
    ["invoke", () => invoke("greet", { name: "x" })],
    ["listen", () => listen("screenshot-captured", () => {})],
    ["getAppVersion", () => getAppVersion()],
    ["openInBrowser", () => openInBrowser("https://example.test/")],
  ])("%s rejects with a clear error", async (_name, call) => {
    await expect(call()).rejects.toThrow(OUTSIDE_SHELL_MESSAGE);
  });
});

describe("commands", () => {
  test("invoke passes name and arguments and answers the result or the error value", async () => {
    const bridge = installBridgeStandIn({
      greet: (args) => `Hello, ${String(args.name)}!`,
      broken: () => {
        throw "boom";
      },
    });
    await expect(invoke("greet", { name: "Ann" })).resolves.toBe("Hello, Ann!");
    await expect(invoke("broken")).rejects.toBe("boom");
    await expect(invoke("windows_native_ocr", { path: "/x" })).rejects.toBe("Command windows_native_ocr not found");
    expect(bridge.calls.map((c) => c.command)).toEqual(["greet", "broken", "windows_native_ocr"]);
    expect(bridge.calls[1].args).toEqual({});
  });

  test("getAppVersion asks the shell's version command and insists on a string", async () => {
    const bridge = installBridgeStandIn({ "plugin:app|version": () => "0.3.8" });
    await expect(getAppVersion()).resolves.toBe("0.3.8");
    expect(bridge.calls).toEqual([{ command: "plugin:app|version", args: {} }]);
    bridge.setHandler("plugin:app|version", () => 38);
    await expect(getAppVersion()).rejects.toThrow(/non-string/);
  });

  test("openInBrowser hands over only the url, and fails when the shell refuses", async () => {
    const bridge = installBridgeStandIn({ "plugin:opener|open_url": () => null });
    await openInBrowser("https://example.test/terms#privacy");
    expect(bridge.calls).toEqual([{ command: "plugin:opener|open_url", args: { url: "https://example.test/terms#privacy" } }]);
    bridge.setHandler("plugin:opener|open_url", () => {
      throw "Not allowed to open url file:///etc/passwd";
    });
    await expect(openInBrowser("file:///etc/passwd")).rejects.toBe("Not allowed to open url file:///etc/passwd");
  });
});

describe("events", () => {
  test("listen registers for any target, receives emissions, and unlisten stops them", async () => {
    const bridge = installBridgeStandIn();
    const handler = vi.fn();
    const unlisten = await listen("screenshot-captured", handler);
    const [registration] = bridge.calls;
    expect(registration).toEqual({
      command: "plugin:event|listen",
      args: { event: "screenshot-captured", target: { kind: "Any" }, handler: expect.any(Number) },
    });

    expect(bridge.emit("screenshot-captured", "/tmp/quillory_last_capture.png")).toBe(1);
    expect(bridge.emit("capture-failed", "SCREEN_RECORDING_PERMISSION")).toBe(0);
    expect(handler).toHaveBeenCalledTimes(1);
    expect(handler).toHaveBeenCalledWith({ event: "screenshot-captured", id: expect.any(Number), payload: "/tmp/quillory_last_capture.png" });
    const eventId = handler.mock.calls[0][0].id;

    await unlisten();
    expect(bridge.calls[1]).toEqual({ command: "plugin:event|unlisten", args: { event: "screenshot-captured", eventId } });
    expect(bridge.emit("screenshot-captured", "/again")).toBe(0);
    // The callback is forgotten too, so a late delivery by the native side reaches nothing.
    globalThis.__QUILLORY_IPC__!.runCallback(registration.args.handler as number, { event: "screenshot-captured", id: eventId, payload: "/late" });
    expect(handler).toHaveBeenCalledTimes(1);
  });

  test("a refused registration rejects and leaves no callback behind", async () => {
    const bridge = installBridgeStandIn({
      "plugin:event|listen": () => {
        throw "Command plugin:event|listen not allowed by ACL";
      },
    });
    const handler = vi.fn();
    await expect(listen("deep-link://new-url", handler)).rejects.toBe("Command plugin:event|listen not allowed by ACL");
    globalThis.__QUILLORY_IPC__!.runCallback(bridge.calls[0].args.handler as number, { event: "deep-link://new-url", id: 1, payload: [] });
    expect(handler).not.toHaveBeenCalled();
  });

  test("onOpenedUrls hands each deep-link payload, the list of URLs, to the handler", async () => {
    const bridge = installBridgeStandIn();
    const handler = vi.fn();
    const unlisten = await onOpenedUrls(handler);
    expect(bridge.calls[0].args.event).toBe("deep-link://new-url");
    bridge.emit("deep-link://new-url", ["quillory://auth/callback?token=a", "quillory://other"]);
    expect(handler).toHaveBeenCalledWith(["quillory://auth/callback?token=a", "quillory://other"]);
    await unlisten();
    expect(bridge.listenerCount("deep-link://new-url")).toBe(0);
  });
});
