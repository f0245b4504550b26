// A page entry for the service clients' page test: exposes the two clients and the token store.
import { authClient } from "../../src/auth/authClient";
import * as tokenStore from "../../src/auth/tokenStore";
import { rpcClient } from "../../src/rpc/rpcClient";

declare global {
  interface Window {
    __services: { authClient: typeof authClient; rpcClient: typeof rpcClient; tokenStore: typeof tokenStore };
  }
}

window.__services = { authClient, rpcClient, tokenStore };
