// The origin of the product's web service and web site: a build setting (VITE_SERVICE_BASE_URL).
// The default is the local stand-in in tools/service, since this build has no real service.
// Kept without a trailing '/', so endpoint paths are appended as they are.
export const SERVICE_BASE_URL: string = (
  (import.meta.env.VITE_SERVICE_BASE_URL as string | undefined)?.trim() || "http://127.0.0.1:8787"
).replace(/\/+$/, "");
