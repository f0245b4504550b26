// Outline glyphs drawn on a 24-unit grid in the current text colour.
import type { ReactNode } from "react";

interface IconProps {
  size: number;
  strokeWidth?: number;
  className?: string;
}

function Icon({ size, strokeWidth = 2, className, children }: IconProps & { children: ReactNode }) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={strokeWidth}
      strokeLinecap="round"
      strokeLinejoin="round"
      className={className}
      aria-hidden="true"
    >
      {children}
    </svg>
  );
}

export function PaperPlaneIcon(props: IconProps) {
  return (
    <Icon {...props}>
      <path d="M21.5 2.5 10.5 13.5" />
      <path d="M21.5 2.5 14.5 21.5 10.5 13.5 2.5 9.5Z" />
    </Icon>
  );
}

export function GearIcon(props: IconProps) {
  return (
    <Icon {...props}>
      <circle cx="12" cy="12" r="3" />
      <path d="M18.99 10.29 21.48 10.47 21.48 13.53 18.99 13.71 18.16 15.74 19.78 17.62 17.62 19.78 15.74 18.16 13.71 18.99 13.53 21.48 10.47 21.48 10.29 18.99 8.26 18.16 6.38 19.78 4.22 17.62 5.84 15.74 5.01 13.71 2.52 13.53 2.52 10.47 5.01 10.29 5.84 8.26 4.22 6.38 6.38 4.22 8.26 5.84 10.29 5.01 10.47 2.52 13.53 2.52 13.71 5.01 15.74 5.84 17.62 4.22 19.78 6.38 18.16 8.26Z" />
    </Icon>
  );
}

export function WindowLayoutIcon(props: IconProps) {
  return (
    <Icon {...props}>
      <rect x="3" y="3" width="18" height="18" rx="2" />
      <path d="M3 9h18M9 9v12" />
    </Icon>
  );
}

export function MonitorIcon(props: IconProps) {
  return (
    <Icon {...props}>
      <rect x="2" y="3" width="20" height="14" rx="2" />
      <path d="M8 21h8M12 17v4" />
    </Icon>
  );
}

export function InfoIcon(props: IconProps) {
  return (
    <Icon {...props}>
      <circle cx="12" cy="12" r="10" />
      <path d="M12 16v-4M12 8h.01" />
    </Icon>
  );
}

export function AlertIcon(props: IconProps) {
  return (
    <Icon {...props}>
      <circle cx="12" cy="12" r="10" />
      <path d="M12 8v4M12 16h.01" />
    </Icon>
  );
}

export function CrossIcon(props: IconProps) {
  return (
    <Icon {...props}>
      <path d="M18 6 6 18M6 6l12 12" />
    </Icon>
  );
}

export function ChevronDownIcon(props: IconProps) {
  return (
    <Icon {...props}>
      <path d="m6 9 6 6 6-6" />
    </Icon>
  );
}
