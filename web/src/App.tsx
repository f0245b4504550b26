// The root component: it holds the capture-to-draft flow and picks the one screen the window
// shows: the update screen, the signed-in screen or the sign-in screen.
import { useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { openScreenRecordingSettings } from "./bridge";
import { useCaptureFlow } from "./flow/useCaptureFlow";
import { ClarificationView } from "./views/ClarificationView";
import { DraftEditor } from "./views/DraftEditor";
import { Header } from "./views/Header";
import { ErrorPanel, PermissionNotice } from "./views/Notices";
import { ProgressPanel, ReadyPanel } from "./views/Panels";
import { SettingsDialog } from "./views/SettingsDialog";
import { SignInLinkDialog } from "./views/SignInLinkDialog";
import { SignInView } from "./views/SignInView";
import { UpdateScreen } from "./views/UpdateScreen";

function Screen({ header, children }: { header: ReactNode; children: ReactNode }) {
  return (
    <div className="flex h-full w-full flex-col bg-white">
      {header}
      {children}
    </div>
  );
}

/** The main area of the sign-in and signed-in screens: centred across, scrolling when too tall. */
function MainArea({ children }: { children: ReactNode }) {
  return <main className="flex min-h-0 flex-1 flex-col items-center overflow-y-auto p-8">{children}</main>;
}

export default function App() {
  const { t } = useTranslation();
  const flow = useCaptureFlow();
  const [settingsOpen, setSettingsOpen] = useState(false);
  const { state } = flow;

  if (flow.updateRequired) {
    return (
      <Screen header={<Header />}>
        <main className="flex min-h-0 flex-1 items-center justify-center overflow-y-auto p-8">
          <UpdateScreen requiredVersion={flow.requiredVersion} appVersion={flow.appVersion} />
        </main>
      </Screen>
    );
  }

  // Over the sign-in and the signed-in screen alike: a link may come at any moment.
  const linkDialog = flow.linkSignIn && (
    <SignInLinkDialog
      linkSignIn={flow.linkSignIn}
      signedIn={flow.loggedIn}
      onConfirm={flow.confirmLinkSignIn}
      onDismiss={flow.dismissLinkSignIn}
    />
  );

  if (!flow.loggedIn) {
    return (
      <Screen header={<Header />}>
        <MainArea>
          <SignInView onLogin={flow.signIn} />
        </MainArea>
        {linkDialog}
      </Screen>
    );
  }

  let panel: ReactNode;
  switch (state.phase) {
    case "idle":
      panel = <ReadyPanel />;
      break;
    case "ocr_processing":
      panel = <ProgressPanel text={t("main.readingText")} />;
      break;
    case "draft_generating":
      panel = <ProgressPanel text={t("main.generatingDraft")} />;
      break;
    case "needs_clarification":
      panel = (
        <ClarificationView
          contextSummary={state.contextSummary}
          questions={state.questions}
          onSubmit={flow.answerQuestions}
          onSkip={flow.skipQuestions}
        />
      );
      break;
    case "draft_done":
      panel = (
        <DraftEditor
          contextSummary={state.contextSummary}
          draft={state.draft}
          detectedLanguage={state.detectedLanguage}
          textareaRef={flow.textareaRef}
          onCopy={flow.copyDraftToClipboard}
        />
      );
      break;
    case "screen_permission_error":
      panel = <PermissionNotice onOpenSettings={openScreenRecordingSettings} onClose={flow.reset} />;
      break;
    case "error":
      panel = <ErrorPanel message={state.message} onClose={flow.reset} />;
      break;
  }

  return (
    <Screen header={<Header onOpenSettings={() => setSettingsOpen(true)} />}>
      <MainArea>{panel}</MainArea>
      {settingsOpen && (
        <SettingsDialog appVersion={flow.appVersion} onClose={() => setSettingsOpen(false)} onSignOut={flow.signOut} />
      )}
      {linkDialog}
    </Screen>
  );
}
