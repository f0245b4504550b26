import { afterEach, beforeEach, describe, expect, test, vi, type MockInstance } from "vitest";
import { installBridgeStandIn, uninstallBridgeStandIn } from "../../tests/standIn";

const recognize = vi.hoisted(() => vi.fn());
vi.mock("tesseract.js", () => ({ default: { recognize } }));

import { AppleVisionEngine, chooseOcrEngine, TesseractEngine, WindowsOcrEngine } from "./engines";

let log: MockInstance<typeof console.log>;
let errors: MockInstance<typeof console.error>;
beforeEach(() => {
  log = vi.spyOn(console, "log").mockImplementation(() => {});
  errors = vi.spyOn(console, "error").mockImplementation(() => {});
  recognize.mockReset();
});
afterEach(() => {
  vi.restoreAllMocks();
  uninstallBridgeStandIn();
});
const logged = () => log.mock.calls.map((call) => call.join(" "));

describe("engine choice", () => {
  test.each([
    ["MacIntel", "Apple Vision"],
    ["MacPPC", "Apple Vision"],
    ["Win32", "Windows.Media.Ocr"],
    ["Linux x86_64", "Tesseract.js"],
    ["", "Tesseract.js"],
    ["macintel", "Tesseract.js"],
    ["iPhone", "Tesseract.js"],
  ])("%j selects %s", (platform, name) => {
    expect(chooseOcrEngine(platform).name).toBe(name);
  });

  test("the page's engine is chosen once, from navigator.platform at load", async () => {
    const platform = vi.spyOn(Object.getPrototypeOf(navigator), "platform", "get").mockReturnValue("MacIntel");
    vi.resetModules();
    const { ocrEngine } = await import("./engines");
    platform.mockReturnValue("Win32");
    expect(ocrEngine).toBeInstanceOf((await import("./engines")).AppleVisionEngine);
  });
});

describe("native engines", () => {
  test("Apple Vision hands the path to its command and normalises the text", async () => {
    const bridge = installBridgeStandIn({ apple_vision_ocr: () => ({ text: "今日は 晴れ\nです", confidence: 0.75 }) });
    await expect(new AppleVisionEngine().recognize("/tmp/quillory_last_capture.png")).resolves.toEqual({ text: "今日は晴れです", confidence: 0.75 });
    expect(bridge.calls).toEqual([{ command: "apple_vision_ocr", args: { path: "/tmp/quillory_last_capture.png" } }]);
    expect(logged()).toEqual(["[OCR] Starting recognition with Apple Vision..."]);
  });

  test("a native error fails the recognition with that error and no line of the engine's own", async () => {
    installBridgeStandIn({
      apple_vision_ocr: () => {
        throw "Failed to load image";
      },
    });
    await expect(new AppleVisionEngine().recognize("/x.png")).rejects.toBe("Failed to load image");
    expect(errors).not.toHaveBeenCalled();
  });

  test("an answer without text fails", async () => {
    installBridgeStandIn({ apple_vision_ocr: () => ({ confidence: 1 }) });
    await expect(new AppleVisionEngine().recognize("/x.png")).rejects.toThrow(/without text/);
  });

  test("the Windows engine always fails here: the command is not found", async () => {
    installBridgeStandIn();
    await expect(new WindowsOcrEngine().recognize("/x.png")).rejects.toBe("Command windows_native_ocr not found");
    expect(logged()).toEqual(["[OCR] Starting recognition with Windows.Media.Ocr..."]);
  });
});

describe("the fallback engine's glue", () => {
  const PNG = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

  async function imageHandedOver(): Promise<{ type: string; bytes: number[] }> {
    const image = recognize.mock.calls[0][0] as Blob;
    return { type: image.type, bytes: [...new Uint8Array(await image.arrayBuffer())] };
  }

  test.each([
    ["a list of byte values", () => PNG],
    ["a byte buffer", () => new Uint8Array(PNG).buffer],
  ])("reads the file as %s, wraps it as PNG and scales the confidence", async (_form, answer) => {
    installBridgeStandIn({ "plugin:fs|read_file": answer });
    recognize.mockResolvedValue({ data: { text: "Hello \n world", confidence: 87 } });
    await expect(new TesseractEngine().recognize("/tmp/capture.png")).resolves.toEqual({ text: "Hello world", confidence: 0.87 });
    expect(await imageHandedOver()).toEqual({ type: "image/png", bytes: PNG });
    const [, languages, options] = recognize.mock.calls[0];
    expect(languages).toBe("jpn+eng");
    // Every path of the library points at the page's own assets.
    expect(options).toMatchObject({
      workerPath: "/tesseract/worker.min.js",
      corePath: expect.stringMatching(/^\/tesseract\/tesseract-core-(simd-)?lstm\.wasm\.js$/),
      langPath: "/tesseract/",
    });
  });

  test("writes its start line and one line per progress report", async () => {
    installBridgeStandIn({ "plugin:fs|read_file": () => PNG });
    recognize.mockImplementation(async (_image: unknown, _languages: string, { logger }: { logger: (report: { status: string; progress: number }) => void }) => {
      logger({ status: "recognizing text", progress: 0.456 });
      return { data: { text: "", confidence: 0 } };
    });
    await expect(new TesseractEngine().recognize("/tmp/capture.png", "eng")).resolves.toEqual({ text: "", confidence: 0 });
    expect(logged()).toEqual(["[OCR] Starting recognition with Tesseract.js in language: eng...", "[OCR] recognizing text: 46%"]);
  });

  test("data URLs and web addresses go to the library unchanged, without reading a file", async () => {
    const bridge = installBridgeStandIn();
    recognize.mockResolvedValue({ data: { text: "x", confidence: 50 } });
    await new TesseractEngine().recognize("data:image/png;base64,AAAA");
    expect(recognize.mock.calls[0][0]).toBe("data:image/png;base64,AAAA");
    expect(bridge.calls).toEqual([]);
  });

  test("a failed recognition writes its line and fails with the same error", async () => {
    installBridgeStandIn({ "plugin:fs|read_file": () => PNG });
    const failure = new Error("worker died");
    recognize.mockRejectedValue(failure);
    await expect(new TesseractEngine().recognize("/tmp/capture.png")).rejects.toBe(failure);
    expect(errors).toHaveBeenCalledWith("[OCR] Tesseract.js failed:", failure);
  });

  test.each([
    ["refused by the shell", () => { throw "forbidden path: /etc/passwd"; }, "forbidden path: /etc/passwd"],
    ["answered in no byte form", () => "not bytes", /neither a byte buffer nor a list/],
    ["answered with values that are no bytes", () => [1, 300], /neither a byte buffer nor a list/],
  ])("a file %s fails without the failure line and without recognising", async (_name, answer, expected) => {
    installBridgeStandIn({ "plugin:fs|read_file": answer });
    const outcome = new TesseractEngine().recognize("/etc/passwd");
    await (typeof expected === "string" ? expect(outcome).rejects.toBe(expected) : expect(outcome).rejects.toThrow(expected));
    expect(recognize).not.toHaveBeenCalled();
    expect(errors).not.toHaveBeenCalled();
  });
});
