// The page's own normalisation of recognised text (web/src/ocr/normalizeOcrText.ts, compiled with the
// web's TypeScript): reads a JSON array of texts on standard input, writes the array of their
// normalised forms.
//   node bench/ocr/normalize.mjs < texts.json
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";

const web = new URL("../../web/", import.meta.url);
const ts = createRequire(new URL("package.json", web))("typescript");
const source = readFileSync(new URL("src/ocr/normalizeOcrText.ts", web), "utf8");
const { outputText } = ts.transpileModule(source, {
  compilerOptions: { module: ts.ModuleKind.ESNext, target: ts.ScriptTarget.ES2022 },
});
const { normalizeOcrText } = await import(`data:text/javascript,${encodeURIComponent(outputText)}`);

const texts = JSON.parse(readFileSync(0, "utf8"));
process.stdout.write(JSON.stringify(texts.map(normalizeOcrText)));
