// The forced-update content: nothing on it leads anywhere else.
import { useTranslation } from "react-i18next";
import { openInBrowser } from "../bridge";
import { SERVICE_BASE_URL } from "../config";
import { InfoIcon } from "./Icons";
import { CircleBadge } from "./Notices";
import { fadeIn, primaryButton } from "./styles";

export function UpdateScreen({ requiredVersion, appVersion }: { requiredVersion: string; appVersion: string }) {
  const { t } = useTranslation();
  const download = () => void openInBrowser(SERVICE_BASE_URL).catch(() => {});
  return (
    <div className={`flex w-full max-w-sm flex-col items-center gap-6 text-center ${fadeIn}`}>
      <CircleBadge tone="amber">
        <InfoIcon size={24} />
      </CircleBadge>
      <h2 className="text-lg font-semibold text-zinc-900">{t("update.title")}</h2>
      <p className="text-sm leading-relaxed text-zinc-500">{t("update.message", { version: requiredVersion })}</p>
      <button type="button" onClick={download} className={primaryButton}>
        {t("update.downloadBtn")}
      </button>
      {appVersion !== "" && (
        <p className="font-mono text-[11px] text-zinc-400">{t("update.currentVersion", { version: appVersion })}</p>
      )}
    </div>
  );
}
