// The remote procedures: subscription.get, draft.create, draft.adjust.
import { initTRPC, TRPCError } from "@trpc/server";
import { z } from "zod";
import { adjustDraft, createDraft } from "./drafting.ts";
import { isBelow } from "./options.ts";

export interface Context {
  appVersion: string;
  signedIn: () => Promise<boolean>;
  minVersion?: string;
  tokenLimit: number;
}

const t = initTRPC.context<Context>().create({ isDev: false }); // no stack traces on the wire

// Every procedure checks the client's version first, then the session.
const guarded = t.procedure.use(async ({ ctx, next }) => {
  if (ctx.minVersion && isBelow(ctx.appVersion, ctx.minVersion)) {
    throw new TRPCError({ code: "PRECONDITION_FAILED", message: `CLIENT_VERSION_TOO_OLD:${ctx.minVersion}` });
  }
  if (!(await ctx.signedIn())) throw new TRPCError({ code: "UNAUTHORIZED", message: "UNAUTHORIZED" });
  return next();
});

export const appRouter = t.router({
  subscription: t.router({
    get: guarded.query(() => ({ plan: "stand-in", active: true })),
  }),
  draft: t.router({
    create: guarded
      .input(
        z.strictObject({
          ocrText: z.string().trim().min(1),
          outputLanguage: z.string(),
          uiLanguage: z.string(),
          clarificationAnswers: z.array(z.string()).optional(),
          clarificationRound: z.number().int().optional(),
          additionalContext: z.string().optional(),
        }),
      )
      .mutation(({ ctx, input }) => {
        if ([...input.ocrText].length > ctx.tokenLimit) {
          throw new TRPCError({ code: "PAYLOAD_TOO_LARGE", message: `TOKEN_LIMIT: the text is longer than ${ctx.tokenLimit} characters` });
        }
        return createDraft(input);
      }),
    adjust: guarded
      .input(z.strictObject({ draft: z.string().trim().min(1), instruction: z.string().trim().min(1), outputLanguage: z.string().optional() }))
      .mutation(({ input }) => adjustDraft(input)),
  }),
});

export type AppRouter = typeof appRouter;
