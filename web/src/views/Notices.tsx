// The permission notice and the error panel, and the round badge they share with the update screen.
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { AlertIcon, MonitorIcon } from "./Icons";
import { fadeIn, primaryButton, quietButton } from "./styles";

const BADGE_TONES = {
  amber: "bg-amber-50 text-amber-500",
  red: "bg-red-50 text-red-500",
};

export function CircleBadge({ tone, children }: { tone: keyof typeof BADGE_TONES; children: ReactNode }) {
  return <div className={`flex size-12 items-center justify-center rounded-full ${BADGE_TONES[tone]}`}>{children}</div>;
}

function NoticeColumn({ children }: { children: ReactNode }) {
  return <div className={`mt-12 flex w-full max-w-lg flex-col items-center gap-6 p-8 text-center ${fadeIn}`}>{children}</div>;
}

function CloseButton({ onClose }: { onClose: () => void }) {
  const { t } = useTranslation();
  return (
    <button type="button" onClick={onClose} className={quietButton}>
      {t("settings.close")}
    </button>
  );
}

export function PermissionNotice({ onOpenSettings, onClose }: { onOpenSettings: () => Promise<void>; onClose: () => void }) {
  const { t } = useTranslation();
  // The settings page opens outside the window; the notice stays and shows no failure.
  const openSettings = () => void onOpenSettings().catch(() => {});
  return (
    <NoticeColumn>
      <CircleBadge tone="amber">
        <MonitorIcon size={24} />
      </CircleBadge>
      <div className="flex flex-col gap-2">
        <p className="font-semibold text-zinc-900">{t("error.screenPermissionTitle")}</p>
        <p className="text-sm leading-relaxed text-zinc-500">{t("error.screenPermissionDesc")}</p>
      </div>
      <button type="button" onClick={openSettings} className={primaryButton}>
        {t("error.screenPermissionBtn")}
      </button>
      <CloseButton onClose={onClose} />
    </NoticeColumn>
  );
}

/** `message` was looked up when the error happened and keeps that language. */
export function ErrorPanel({ message, onClose }: { message: string; onClose: () => void }) {
  return (
    <NoticeColumn>
      <CircleBadge tone="red">
        <AlertIcon size={24} />
      </CircleBadge>
      <p className="font-semibold text-zinc-900">{message}</p>
      <CloseButton onClose={onClose} />
    </NoticeColumn>
  );
}
