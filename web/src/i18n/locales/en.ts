// English: the catalogue's reference language; every other language carries exactly these keys.
const en = {
  login: {
    subtitle: "Sign in to start drafting replies",
    signUpSubtitle: "Create an account to get started",
    emailPlaceholder: "Enter your email",
    sendCode: "Send code",
    sending: "Sending...",
    hintText: "Enter the code sent to ",
    otpPlaceholder: "000000",
    verify: "Sign in",
    verifying: "Verifying...",
    differentEmail: "← Use a different email",
    invalidOtp: "Invalid code. Please try again.",
    failedOtp: "Failed to send OTP. Please try again.",
    noAccount: "Don't have an account?",
    signUpLink: "Sign up",
    alreadyHaveAccount: "Already have an account?",
    signInLink: "Sign in",
    agreeTermsBefore: "By continuing, you agree to our ",
    termsLink: "Terms of Service",
    agreeTermsMiddle: " and ",
    privacyLink: "Privacy Policy",
    agreeTermsAfter: ".",
  },
  main: {
    logout: "Logout",
    readyText: "Ready to capture context.",
    shortcutHint: "Press {{shortcut}} to capture the message you want to reply to.",
    readingText: "Reading text...",
    generatingDraft: "Generating draft...",
  },
  clarification: {
    contextLabel: "Context",
    addContext: "+ Add more context",
    extraContextPlaceholder: "Add any extra context...",
    otherOption: "Other...",
    otherPlaceholder: "Type your answer...",
    optionalPlaceholder: "Type your answer... (optional)",
    defaultPlaceholder: "Type your answer...",
    skipBtn: "Just generate",
    submitBtn: "Generate draft",
  },
  draft: {
    contextLabel: "Context",
    adjustPlaceholder: "e.g. Make it more casual, much shorter...",
    adjustBtn: "Adjust draft",
    adjusting: "Adjusting...",
    remaining: "Remaining tweaks: ",
    copyBtn: "Copy to clipboard",
    copiedBtn: "Copied to clipboard!",
  },
  error: {
    noText: "No text could be read from the selected area.",
    readFail: "Failed to read text from screen.",
    tokenLimit: "The captured text is too long. Please select a smaller area.",
    draftFail: "Failed to generate draft.",
    screenPermissionTitle: "Screen Recording permission required",
    screenPermissionDesc: "Quillory needs Screen Recording permission to capture your screen.",
    screenPermissionBtn: "Open System Settings",
  },
  update: {
    title: "Update Required",
    message: "Please update to version {{version}} or later to continue using Quillory.",
    downloadBtn: "Download Latest Version",
    currentVersion: "Current version: v{{version}}",
  },
  settings: {
    title: "Settings",
    language: "Language",
    close: "Close",
  },
};

/** The shape every language's catalogue has: the same groups and keys as English. */
export type Catalogue = { [Group in keyof typeof en]: { [Key in keyof (typeof en)[Group]]: string } };

export default en satisfies Catalogue;
