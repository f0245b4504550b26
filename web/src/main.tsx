// The script entry. Catalogue, recogniser and service clients are set up before the first render;
// mounting the root component is the last step.
import "./i18n";
import "./ocr";
import "./rpc/rpcClient";
import "./auth/authClient";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import App from "./App";
import "./index.css";

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
