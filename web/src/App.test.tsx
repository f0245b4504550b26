import { render, screen } from "@testing-library/react";
import { expect, test } from "vitest";
import App from "./App";

test("the root component renders into the page", () => {
  render(<App />);
  expect(screen.getByRole("main").textContent).toBe("quillory");
});
