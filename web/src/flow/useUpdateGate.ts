// Whether this client is too old for the service, and the two versions the update screen names.
import { useCallback, useState } from "react";
import { getAppVersion } from "../bridge";

export function useUpdateGate() {
  const [appVersion, setAppVersion] = useState("");
  const [updateRequired, setUpdateRequired] = useState(false);
  const [requiredVersion, setRequiredVersion] = useState("");

  // A too-old client stays too old, whichever request found out: this applies even to late answers.
  const requireUpdate = useCallback((minimumVersion: string) => {
    setRequiredVersion(minimumVersion);
    setUpdateRequired(true);
  }, []);

  const readAppVersion = useCallback(() => {
    getAppVersion().then(setAppVersion, (error) => console.error("Failed to get the application version:", error));
  }, []);

  return { appVersion, updateRequired, requiredVersion, requireUpdate, readAppVersion };
}
